#pragma once
#include <string>
#include <string_view>

// The 64 letters of the standard alphabet, and a letter's value (-1 for any other byte).
extern const char kBase64Alphabet[65];
int Base64Value(unsigned char aLetter);

// Standard Base64 (RFC 4648 alphabet, "=" padding) with CR LF after every 76
// output characters, also after the last full line.
std::string EncodeBase64Lines(std::string_view aBytes);

// Decodes whatever Base64 letters the text holds, skipping every other character
// (line breaks and "=" included); an incomplete last group gives the bytes it completes.
std::string DecodeBase64Lenient(std::string_view aText);
