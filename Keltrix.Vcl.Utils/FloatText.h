#pragma once
#include "Keltrix.Vcl.Utils/FormatSettings.h"

#include <optional>
#include <string>
#include <string_view>

// Texts of extended-precision (80-bit on i686 and x86-64) floating-point values.

// The general form with up to 15 significant digits: fixed-point for magnitudes
// from 0.00001 up to below 10^15, otherwise one digit, the separator, the other
// digits, "E" and the exponent ("1,5E-7", "1,5E20"); trailing zeros of the
// fraction dropped. "NAN", "INF" and "-INF" for the values that are no numbers.
std::wstring FloatToText(long double aValue, const TFormatSettings& aFormat);

// Fixed-point with exactly aDecimals decimals (0 to 18; values outside are held
// to that range) and thousand separators. The value's first 20 significant
// digits are rounded half up in magnitude at the last decimal kept.
std::wstring FloatToGroupedFixed(long double aValue, int aDecimals, const TFormatSettings& aFormat);

// Reads blanks, a sign, digits with at most one decimal separator of aFormat
// (digits on at least one side of it) and an exponent "E" or "e" with an
// optional sign, then blanks. Nothing when the text is not such a number or is
// beyond the range of the type.
std::optional<long double> TryTextToFloat(std::wstring_view aText, const TFormatSettings& aFormat);

// As TryTextToFloat; raises EConvertError when the text is not a number.
long double TextToFloat(std::wstring_view aText, const TFormatSettings& aFormat);
