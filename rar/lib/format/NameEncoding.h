#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rar {

// File names in file headers. Returned names are UTF-8 with the separators as stored.
std::string decodeFileName(std::string_view field, bool unicodeFlag);

struct EncodedName {
    std::vector<std::uint8_t> field;
    bool unicodeFlag = false;
};

// ASCII names are stored as they are; others get a plain fallback name, a zero byte
// and the UTF-16 name in the compact encoding that every 2.9 reader understands.
EncodedName encodeFileName(std::string_view utf8Name);

}  // namespace rar
