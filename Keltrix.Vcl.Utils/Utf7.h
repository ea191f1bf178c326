#pragma once
#include <string>
#include <string_view>

// UTF-7 as RFC 2152 defines it, on UTF-16 code units.
//
// The encoder writes letters, digits, the characters ' ( ) , - . / : ? and
// blank, tab, CR and LF directly, "+" as "+-", and every other run of code units
// as "+", modified Base64 of the units (big-endian, no padding) and a closing "-".
std::string EncodeUtf7(std::u16string_view aUnits);

// The decoder accepts any byte string: a shifted run ends at the first byte
// outside the Base64 alphabet ("-" is absorbed), left-over bits of a run are
// dropped, and a byte above 0x7F outside a run becomes U+FFFD.
std::u16string DecodeUtf7(std::string_view aBytes);
