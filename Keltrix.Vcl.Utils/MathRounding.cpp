#include "Keltrix.Vcl.Utils/MathUtils.h"

#include "Keltrix.Vcl.Utils/ConvertError.h"
#include "Keltrix.Vcl.Utils/FloatText.h"
#include "Keltrix.Vcl.Utils/IntText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
constexpr int32_t kMostDecimals = 18;

int DigitValue(wchar_t c)
{
    if (c < L'0' || c > L'9') throw EConvertError(std::wstring(1, c));
    return c - L'0';
}

// Up to 18 decimal digits as a number; anything else raises EConvertError.
int64_t DigitsToInt(const std::wstring& aDigits)
{
    int64_t value = 0;
    for (wchar_t c : aDigits) value = value * 10 + DigitValue(c);
    return value;
}

// Rewrites the default text of a magnitude below 0.00001 ("1,5E-7") as plain
// decimals ("0,00000015"), keeping aN + 3 significant places at most; "0" when
// the value lies below them.
std::wstring PlainDecimals(const std::wstring& aText, int32_t aN, const TFormatSettings& aFormatSettings)
{
    const int32_t exponent = DecimalToInt(aText.substr(aText.find(L'-') + 1));
    if (exponent > aN + 3) return L"0";
    const std::wstring mantissa = aText.substr(0, aText.find_first_of(L"Ee"));
    std::wstring digits = mantissa.substr(0, 1);
    if (mantissa.size() > 2) digits += mantissa.substr(2, static_cast<size_t>(aN) + 2);
    digits.insert(0, static_cast<size_t>(exponent) + 1, L'0');
    return digits.substr(0, 1) + aFormatSettings.DecimalSeparator + digits.substr(2);
}

// The text way: cut the default text at the separator of aFormatSettings and
// round its fraction digit by digit. Raises EConvertError when the text does
// not fit that way.
long double RoundByText(long double aMagnitude, int32_t aN, const TFormatSettings& aFormatSettings)
{
    std::wstring text = std::isfinite(aMagnitude) ? FloatToText(aMagnitude, DefaultFormatSettings()) : L"0";
    if (text.find_first_of(L"Ee") != std::wstring::npos && text.find(L'-') != std::wstring::npos)
        text = PlainDecimals(text, aN, aFormatSettings);

    const size_t separator = text.find(aFormatSettings.DecimalSeparator);
    int64_t integerPart = DecimalToInt(text.substr(0, separator));
    std::wstring fraction = separator == std::wstring::npos ? L"0" : text.substr(separator + 1);

    const size_t kept = static_cast<size_t>(aN);
    if (fraction.size() > kept) {
        if (DigitValue(fraction[kept]) < 5) {
            fraction.resize(kept);
        } else if (kept == 0) {
            ++integerPart;
            fraction.clear();
        } else {
            std::wstring raised = std::to_wstring(DigitsToInt(fraction.substr(0, kept)) + 1);
            if (raised.size() > kept) {
                ++integerPart;
                raised.erase(0, 1);
            }
            fraction = std::wstring(kept - raised.size(), L'0') + raised;
        }
    }
    if (integerPart > INT32_MAX) throw EConvertError(std::to_wstring(integerPart));
    return TextToFloat(std::to_wstring(integerPart) + aFormatSettings.DecimalSeparator + fraction,
                       DefaultFormatSettings());
}

// The arithmetic way: round(value x 10^aN + 1e-8) / 10^aN, ties to even.
long double RoundByArithmetic(long double aMagnitude, int32_t aN)
{
    if (aMagnitude == 0) return 0;
    long double scale = 1;
    for (int32_t i = 0; i < aN; ++i) scale *= 10;  // exact up to 10^18
    const long double scaled = std::nearbyint(aMagnitude * scale + 0.00000001L);
    // Beyond 64 bits the value has no decimals left to round at this scale.
    if (!(std::fabs(scaled) < 9223372036854775808.0L)) return aMagnitude;
    return static_cast<long double>(static_cast<int64_t>(scaled)) / scale;
}
}

int32_t MathUtils::GetDigitsCountAfterDecimalSeparator(long double aValue, const TFormatSettings& aFormatSettings)
{
    const std::wstring text = FloatToText(aValue, DefaultFormatSettings());
    const size_t separator = text.find(aFormatSettings.DecimalSeparator);
    if (separator == std::wstring::npos) return 0;
    return static_cast<int32_t>(text.size() - separator - 1);
}

long double MathUtils::StRoundTo(long double aValue, int32_t aN, const TFormatSettings& aFormatSettings)
{
    std::wstring text = FloatToGroupedFixed(aValue, aN, aFormatSettings);
    std::erase(text, aFormatSettings.ThousandSeparator);
    return TextToFloat(text, DefaultFormatSettings());
}

long double MathUtils::RoundToCD(long double aValue, int32_t aN, const TFormatSettings& aFormatSettings)
{
    if (aN == 3) return StRoundTo(aValue, 3, aFormatSettings);
    return StRoundTo(StRoundTo(aValue, 5, aFormatSettings), aN, aFormatSettings);
}

long double MathUtils::RoundToN(long double aValue, int32_t aN, const TFormatSettings& aFormatSettings)
{
    if (!std::isfinite(aValue)) return 0;
    if (std::signbit(aValue)) return -RoundToN(-aValue, aN, aFormatSettings);
    const int32_t decimals = std::clamp(aN, 0, kMostDecimals);
    try {
        return RoundByText(aValue, decimals, aFormatSettings);
    } catch (const EConvertError&) {
        return RoundByArithmetic(aValue, decimals);
    }
}
