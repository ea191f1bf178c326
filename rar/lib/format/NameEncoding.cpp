/*
 * Decodes RAR 2.9 header name fields into UTF-8 and encodes UTF-8 names into them. A field holds
 * plain name bytes, then for unicode names a zero byte and a compact UTF-16 form. Decoding prefers
 * the compact form, otherwise it reads the plain bytes as UTF-8 or Latin-1. Encoding emits only
 * codes 0 to 2, never runs.
 */
#include "format/NameEncoding.h"

#include <array>

#include "streams/Utf.h"

namespace rar {
namespace {

// Caps the decoded name at this many UTF-16 units, whatever the field's length.
constexpr std::size_t kMaxNameUnits = 4096;

// The compact UTF-16 encoding: a high byte shared by many characters, then groups of
// four 2-bit codes (0: low byte only, 1: low byte + shared high byte, 2: both bytes,
// 3: run copied from the plain name, optionally with a correction added).
std::u16string decodeCompact(std::string_view plain, std::string_view enc) {
    std::u16string out;
    if (enc.empty()) return out;
    auto byteAt = [&](std::size_t i) { return std::uint8_t(enc[i]); };
    // The first byte after the zero is the shared high byte used by code 1.
    const std::uint16_t high = std::uint16_t(byteAt(0)) << 8;
    std::size_t pos = 1;
    unsigned flags = 0;
    int flagBits = 0;
    // Each flag byte carries four 2-bit codes, read from the top bits; a new one is fetched once
    // all four are used.
    while (pos < enc.size() && out.size() < kMaxNameUnits) {
        if (flagBits == 0) {
            flags = byteAt(pos++);
            flagBits = 8;
        }
        switch ((flags >> 6) & 3) {
        case 0:
            if (pos >= enc.size()) return out;
            out += char16_t(byteAt(pos++));
            break;
        case 1:
            if (pos >= enc.size()) return out;
            out += char16_t(byteAt(pos++) | high);
            break;
        case 2:
            // Code 2 needs two bytes, low then high; a field that ends after one of them stops
            // decoding.
            if (pos + 1 >= enc.size()) return out;
            out += char16_t(byteAt(pos) | std::uint16_t(byteAt(pos + 1)) << 8);
            pos += 2;
            break;
        case 3: {
            if (pos >= enc.size()) return out;
            unsigned length = byteAt(pos++);
            if (length & 0x80) {
                if (pos >= enc.size()) return out;
                std::uint8_t correction = byteAt(pos++);
                // With bit 7 set, the run is (length & 0x7F) + 2 units, each plain byte plus the
                // correction modulo 256 under the high byte; e.g. length 0x81 copies 3 units.
                // Every run stops at the end of the plain name.
                for (length = (length & 0x7F) + 2; length > 0 && out.size() < plain.size(); --length)
                    out += char16_t(std::uint8_t(std::uint8_t(plain[out.size()]) + correction) | high);
            } else {
                for (length += 2; length > 0 && out.size() < plain.size(); --length)
                    out += char16_t(std::uint8_t(plain[out.size()]));
            }
            break;
        }
        }
        flags <<= 2;
        flagBits -= 2;
    }
    return out;
}

std::string plainToUtf8(std::string_view bytes) {
    // Names of archives made on Unix are in the locale's encoding, nowadays UTF-8.
    return isValidUtf8(bytes) ? std::string(bytes) : latin1ToUtf8(bytes);
}

}  // namespace

std::string decodeFileName(std::string_view field, bool unicodeFlag) {
    std::size_t zero = field.find('\0');
    if (!unicodeFlag) return plainToUtf8(field.substr(0, zero));
    // A unicode flag without a zero byte means the whole field is the name's bytes.
    if (zero == std::string_view::npos) return plainToUtf8(field);  // later archivers: UTF-8
    std::string_view plain = field.substr(0, zero);
    std::u16string wide = decodeCompact(plain, field.substr(zero + 1));
    if (auto nul = wide.find(u'\0'); nul != std::u16string::npos) wide.resize(nul);
    if (wide.empty()) return plainToUtf8(plain);
    return utf16ToUtf8(wide);
}

EncodedName encodeFileName(std::string_view utf8Name) {
    EncodedName result;
    bool ascii = true;
    for (char c : utf8Name)
        if (std::uint8_t(c) >= 0x80) ascii = false;
    if (ascii) {
        result.field.assign(utf8Name.begin(), utf8Name.end());
        return result;
    }
    std::u16string wide = utf8ToUtf16(utf8Name);
    result.unicodeFlag = true;
    for (char16_t c : wide) result.field.push_back(c < 0x80 ? std::uint8_t(c) : std::uint8_t('_'));
    result.field.push_back(0);

    // The high byte shared by the most units above 0xFF becomes code 1's shared byte; ties go to
    // the lowest value, and with no such units it stays 0.
    std::array<std::size_t, 256> highCounts{};
    for (char16_t c : wide)
        if (c >> 8) ++highCounts[c >> 8];
    std::uint8_t high = 0;
    for (std::size_t h = 1; h < 256; ++h)
        if (highCounts[h] > highCounts[high]) high = std::uint8_t(h);
    result.field.push_back(high);

    // Groups of four units share one flag byte, top bits first; a short last group leaves its
    // unused codes at 0.
    for (std::size_t i = 0; i < wide.size(); i += 4) {
        std::uint8_t flags = 0;
        std::vector<std::uint8_t> data;
        for (std::size_t k = 0; k < 4 && i + k < wide.size(); ++k) {
            char16_t c = wide[i + k];
            unsigned code;
            if ((c >> 8) == 0) {
                code = 0;
                data.push_back(std::uint8_t(c));
            } else if ((c >> 8) == high) {
                code = 1;
                data.push_back(std::uint8_t(c));
            } else {
                code = 2;
                data.push_back(std::uint8_t(c));
                data.push_back(std::uint8_t(c >> 8));
            }
            flags |= std::uint8_t(code << (6 - 2 * k));
        }
        result.field.push_back(flags);
        result.field.insert(result.field.end(), data.begin(), data.end());
    }
    return result;
}

}  // namespace rar
