#include "platform/AnsiText.h"

#include <windows.h>

std::string WideToAnsiCodePage(std::wstring_view aText)
{
    if (aText.empty()) return {};
    const int size = static_cast<int>(aText.size());
    const int length = WideCharToMultiByte(CP_ACP, 0, aText.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, aText.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}
