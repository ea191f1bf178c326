#include "Keltrix.Vcl.Utils/FloatText.h"

#include "Keltrix.Vcl.Utils/ConvertError.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// The C library of the Windows build formats and reads long double only
// through the MinGW functions; the system's own take it for a double.
#ifdef __MINGW32__
#define FLOAT_TEXT_SNPRINTF __mingw_snprintf
#define FLOAT_TEXT_STRTOLD __mingw_strtold
#else
#define FLOAT_TEXT_SNPRINTF std::snprintf
#define FLOAT_TEXT_STRTOLD std::strtold
#endif

// The decimal digits of a finite, non-zero magnitude, rounded to aDigits
// significant digits: value = 0.digits x 10^(exponent + 1).
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

DecimalDigits SignificantDigits(long double aMagnitude, int aDigits)
{
    char buffer[64];
    FLOAT_TEXT_SNPRINTF(buffer, sizeof buffer, "%.*Le", aDigits - 1, aMagnitude);
    DecimalDigits result;
    const char* p = buffer;
    for (; *p != 'e' && *p != '\0'; ++p)
        if (*p >= '0' && *p <= '9') result.digits += *p;
    if (*p == 'e') result.exponent = std::atoi(p + 1);
    return result;
}

std::wstring Widen(const std::string& aAscii) { return std::wstring(aAscii.begin(), aAscii.end()); }
}

std::wstring FloatToText(long double aValue, const TFormatSettings& aFormat)
{
    if (std::isnan(aValue)) return L"NAN";
    if (std::isinf(aValue)) return aValue > 0 ? L"INF" : L"-INF";
    if (aValue == 0) return L"0";

    DecimalDigits d = SignificantDigits(std::fabs(aValue), 15);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();

    std::wstring text = aValue < 0 ? L"-" : L"";
    if (d.exponent >= 15 || d.exponent < -5) {
        text += static_cast<wchar_t>(d.digits[0]);
        if (d.digits.size() > 1) text += aFormat.DecimalSeparator + Widen(d.digits.substr(1));
        text += L"E" + std::to_wstring(d.exponent);
        return text;
    }
    if (d.exponent < 0) {
        text += L"0";
        text += aFormat.DecimalSeparator;
        text += std::wstring(static_cast<size_t>(-d.exponent - 1), L'0') + Widen(d.digits);
        return text;
    }
    const size_t integerDigits = static_cast<size_t>(d.exponent) + 1;
    if (d.digits.size() <= integerDigits) return text + Widen(d.digits) + std::wstring(integerDigits - d.digits.size(), L'0');
    text += Widen(d.digits.substr(0, integerDigits));
    text += aFormat.DecimalSeparator;
    return text + Widen(d.digits.substr(integerDigits));
}

std::wstring FloatToGroupedFixed(long double aValue, int aDecimals, const TFormatSettings& aFormat)
{
    const size_t decimals = static_cast<size_t>(std::clamp(aDecimals, 0, 18));
    if (!std::isfinite(aValue)) return FloatToText(aValue, aFormat);

    // Digits of the magnitude with the decimal point after position `point`.
    std::string digits = "0";
    size_t point = 1;
    if (aValue != 0) {
        const DecimalDigits d = SignificantDigits(std::fabs(aValue), 20);
        const int integerDigits = d.exponent + 1;
        const size_t leadingZeros = integerDigits < 1 ? static_cast<size_t>(1 - integerDigits) : 0;
        digits = std::string(leadingZeros, '0') + d.digits;
        point = static_cast<size_t>(integerDigits) + leadingZeros;
    }
    if (digits.size() < point + decimals + 1) digits.resize(point + decimals + 1, '0');

    const bool roundUp = digits[point + decimals] >= '5';
    digits.resize(point + decimals);
    if (roundUp) {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            ++point;
        } else {
            ++digits[i - 1];
        }
    }
    size_t firstDigit = 0;
    while (firstDigit + 1 < point && digits[firstDigit] == '0') ++firstDigit;
    const std::string integerPart = digits.substr(firstDigit, point - firstDigit);

    std::wstring text;
    if (aValue < 0 && digits.find_first_not_of('0') != std::string::npos) text = L"-";
    for (size_t i = 0; i < integerPart.size(); ++i) {
        if (i > 0 && (integerPart.size() - i) % 3 == 0) text += aFormat.ThousandSeparator;
        text += static_cast<wchar_t>(integerPart[i]);
    }
    if (decimals > 0) text += aFormat.DecimalSeparator + Widen(digits.substr(point));
    return text;
}

std::optional<long double> TryTextToFloat(std::wstring_view aText, const TFormatSettings& aFormat)
{
    size_t begin = 0, end = aText.size();
    while (begin < end && aText[begin] == L' ') ++begin;
    while (end > begin && aText[end - 1] == L' ') --end;

    std::string ascii;
    size_t pos = begin;
    auto isDigit = [&](size_t at) { return at < end && aText[at] >= L'0' && aText[at] <= L'9'; };
    if (pos < end && (aText[pos] == L'-' || aText[pos] == L'+')) ascii += static_cast<char>(aText[pos++]);
    size_t mantissaDigits = 0;
    for (; isDigit(pos); ++pos, ++mantissaDigits) ascii += static_cast<char>(aText[pos]);
    if (pos < end && aText[pos] == aFormat.DecimalSeparator) {
        ascii += '.';
        for (++pos; isDigit(pos); ++pos, ++mantissaDigits) ascii += static_cast<char>(aText[pos]);
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (pos < end && (aText[pos] == L'E' || aText[pos] == L'e')) {
        ascii += 'e';
        ++pos;
        if (pos < end && (aText[pos] == L'-' || aText[pos] == L'+')) ascii += static_cast<char>(aText[pos++]);
        if (!isDigit(pos)) return std::nullopt;
        for (; isDigit(pos); ++pos) ascii += static_cast<char>(aText[pos]);
    }
    if (pos != end) return std::nullopt;

    const long double value = FLOAT_TEXT_STRTOLD(ascii.c_str(), nullptr);
    if (std::isinf(value)) return std::nullopt;
    return value;
}

long double TextToFloat(std::wstring_view aText, const TFormatSettings& aFormat)
{
    if (auto value = TryTextToFloat(aText, aFormat)) return *value;
    throw EConvertError(std::wstring(aText), EConvertError::kFloatingPoint);
}
