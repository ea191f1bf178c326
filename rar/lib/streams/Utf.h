#pragma once
#include <string>
#include <string_view>

namespace rar {

// UTF-16 <-> UTF-8. Invalid input never throws: bad sequences become U+FFFD, so a
// hostile archive name still yields a string that the path checks can judge.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);
bool isValidUtf8(std::string_view bytes);
// Bytes of an 8-bit name in no known code page: each byte maps to U+0000..U+00FF.
std::string latin1ToUtf8(std::string_view bytes);

}  // namespace rar
