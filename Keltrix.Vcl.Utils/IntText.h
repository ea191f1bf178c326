#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// Text-to-integer conversions with the three rule sets the system uses.

// Strict decimal: optional leading blanks and one sign, then digits "0"-"9" and
// nothing after them; the value must fit a 32-bit signed integer.
std::optional<int32_t> TryDecimalToInt(std::wstring_view aText);

// Strict decimal as above; raises EConvertError when the text is not one.
int32_t DecimalToInt(std::wstring_view aText);

// Lenient: leading blanks and a sign, then as many digits as follow; anything after
// them is ignored, and a text without leading digits gives 0. Never fails; digits
// whose value lies outside the signed 32-bit range give 0 as well.
int32_t LeadingDigitsToInt(std::wstring_view aText);

// An integer as INI files hold it: strict decimal, or hexadecimal after a "0x"
// prefix (either case) when the text is longer than two characters.
std::optional<int32_t> TryIniIntegerToInt(std::wstring_view aText);
