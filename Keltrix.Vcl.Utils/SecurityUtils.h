#pragma once
#include <string>

// Three keyless pairs of encodings that make a text unreadable at a glance and
// back; a class of class-level operations, never instantiated. Texts are handled
// as UTF-16 code units.
class SecurityUtils {
public:
    SecurityUtils() = delete;

    // Every code unit as its decimal value filled to three digits: abc -> 097098099.
    // Units of 1000 and more take four or five digits and do not read back.
    static std::wstring SimpleStringCrypting(const std::wstring& aString);
    // Reads groups of three digits as code units (low 16 bits); with aFlag the
    // first character is skipped first; a last group of one or two characters is
    // dropped. A group that is not a decimal integer raises EConvertError.
    static std::wstring SimpleStringDecrypting(const std::wstring& aAsciiCode, bool aFlag);

    // The UTF-7 bytes of the text as decimal numbers joined by "-": abc -> 97-98-99.
    static std::wstring CryptByteString(const std::wstring& aValue);
    // Reads the "-"-separated numbers as bytes (low 8 bits) and decodes them as
    // UTF-7. An empty or non-decimal number (the empty text, "--", a "-" at
    // either end) raises EConvertError.
    static std::wstring DecryptStringByte(const std::wstring& aValue);

    // Base64 of the UTF-8 form, CR LF after every 76 characters.
    static std::wstring ToBase64String(const std::wstring& aValue);
    // Decodes the Base64 letters of the text, skipping every other character,
    // and reads the bytes as UTF-8.
    static std::wstring FromBase64String(const std::wstring& aValue);
};
