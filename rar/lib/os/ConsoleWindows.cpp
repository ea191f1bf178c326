#include <windows.h>

#include <string>

#include "os/Console.h"

namespace rar::os {

void writeConsole(ConsoleStream stream, std::string_view utf8) {
    HANDLE handle = GetStdHandle(stream == ConsoleStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || utf8.empty()) return;
    DWORD mode;
    if (GetConsoleMode(handle, &mode)) {
        // A console shows characters whatever its code page.
        int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
        std::wstring text(std::size_t(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), length);
        DWORD written;
        WriteConsoleW(handle, text.data(), DWORD(text.size()), &written, nullptr);
        return;
    }
    // Redirected: UTF-8 bytes with CR LF line ends, as the C runtime's text mode writes them.
    std::string bytes;
    bytes.reserve(utf8.size() + 16);
    for (char c : utf8) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    DWORD written;
    WriteFile(handle, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

}  // namespace rar::os
