#include "Keltrix.Vcl.Utils/Base64.h"

#include <cstdint>

namespace {
constexpr int kGroupsPerLine = 19;  // 76 characters
}

const char kBase64Alphabet[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string EncodeBase64Lines(std::string_view aBytes)
{
    std::string out;
    out.reserve((aBytes.size() + 2) / 3 * 4 + aBytes.size() / 57 * 2 + 2);
    int groupsInLine = 0;
    for (size_t i = 0; i < aBytes.size(); i += 3) {
        const size_t left = aBytes.size() - i;
        uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(aBytes[i])) << 16;
        if (left > 1) group |= static_cast<uint32_t>(static_cast<unsigned char>(aBytes[i + 1])) << 8;
        if (left > 2) group |= static_cast<unsigned char>(aBytes[i + 2]);
        out += kBase64Alphabet[(group >> 18) & 0x3F];
        out += kBase64Alphabet[(group >> 12) & 0x3F];
        out += left > 1 ? kBase64Alphabet[(group >> 6) & 0x3F] : '=';
        out += left > 2 ? kBase64Alphabet[group & 0x3F] : '=';
        if (++groupsInLine == kGroupsPerLine) {
            out += "\r\n";
            groupsInLine = 0;
        }
    }
    return out;
}

std::string DecodeBase64Lenient(std::string_view aText)
{
    std::string out;
    out.reserve(aText.size() / 4 * 3 + 2);
    uint32_t bits = 0;
    int bitCount = 0;
    for (const char c : aText) {
        const int value = Base64Value(static_cast<unsigned char>(c));
        if (value < 0) continue;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out += static_cast<char>((bits >> bitCount) & 0xFF);
        }
        bits &= (1u << bitCount) - 1;
    }
    return out;
}
