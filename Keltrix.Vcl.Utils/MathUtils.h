#pragma once
#include "Keltrix.Vcl.Utils/FormatSettings.h"

#include <cstdint>
#include <string_view>

// Numeric helpers; a class of class-level operations, never instantiated.
class MathUtils {
public:
    MathUtils() = delete;

    // The digit test: true for a non-empty text made only of number characters
    // ("0"-"9", and above 127 the Unicode decimal digits, letter numbers and
    // other numbers).
    static bool IsNumber(std::wstring_view aValue);

    // The number of characters after the first decimal separator of
    // aFormatSettings in the default text of the value (an exponent counts
    // too); 0 when the separator does not occur.
    static int32_t GetDigitsCountAfterDecimalSeparator(long double aValue, const TFormatSettings& aFormatSettings);

    // The value rounded half up in magnitude to aN decimals, through its fixed
    // text in aFormatSettings read back with the default format; a text that
    // does not read back raises EConvertError.
    static long double StRoundTo(long double aValue, int32_t aN, const TFormatSettings& aFormatSettings);

    // StRoundTo to 3 decimals when aN is 3; otherwise to 5 decimals first and
    // that result to aN decimals.
    static long double RoundToCD(long double aValue, int32_t aN, const TFormatSettings& aFormatSettings);

    // The value rounded half up to aN decimals (0 to 18; values outside are held
    // to that range) by its decimal text; when that text cannot be taken apart
    // with the two formats, by arithmetic (ties to even after adding 1e-8).
    // Negative values round as their magnitude does; no number and infinities
    // give 0; a value too large to hold aN decimals comes back unchanged. Never raises.
    static long double RoundToN(long double aValue, int32_t aN, const TFormatSettings& aFormatSettings);
};
