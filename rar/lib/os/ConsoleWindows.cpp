#include <windows.h>

#include <string>

#include "os/Console.h"

namespace rar::os {
namespace {

// Where a stream goes, looked at once: under Wine each console-mode query is a call
// into the console's own process, and a redirected stream answers it with a failure.
struct Target {
    HANDLE handle = nullptr;
    bool console = false;
};

Target probe(DWORD which) {
    Target target;
    target.handle = GetStdHandle(which);
    if (target.handle == INVALID_HANDLE_VALUE) target.handle = nullptr;
    DWORD mode;
    target.console = target.handle != nullptr && GetConsoleMode(target.handle, &mode);
    return target;
}

const Target& targetOf(ConsoleStream stream) {
    static const Target output = probe(STD_OUTPUT_HANDLE);
    static const Target error = probe(STD_ERROR_HANDLE);
    return stream == ConsoleStream::Output ? output : error;
}

}  // namespace

void writeConsole(ConsoleStream stream, std::string_view utf8) {
    const Target& target = targetOf(stream);
    if (target.handle == nullptr || utf8.empty()) return;
    if (target.console) {
        // A console shows characters whatever its code page.
        int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
        std::wstring text(std::size_t(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), length);
        DWORD written;
        WriteConsoleW(target.handle, text.data(), DWORD(text.size()), &written, nullptr);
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
    WriteFile(target.handle, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

}  // namespace rar::os
