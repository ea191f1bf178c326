#pragma once
// Entry point shared by the console programs: turns the process's arguments into
// UTF-8 and runs the command.
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "CommandLine.h"
#include "Utf.h"

namespace rar {
using CommandFunction = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

// The raw command line is split here, not by the C runtime: a destination such as
// "C:\dest\" must keep its final backslash instead of escaping the quote.
inline int runConsoleCommand(CommandFunction command) {
    SetConsoleOutputCP(CP_UTF8);  // messages are UTF-8 (Cyrillic names)
    std::vector<std::string> args;
    for (const auto& arg : splitCommandLine(reinterpret_cast<const char16_t*>(GetCommandLineW())))
        args.push_back(utf16ToUtf8(arg));
    return command(args, std::cout, std::cerr);
}
}  // namespace rar

#define RAR_CONSOLE_MAIN(command) \
    int wmain(int, wchar_t**) { return rar::runConsoleCommand(command); }
#else
namespace rar {
using CommandFunction = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);
inline int runConsoleCommand(CommandFunction command, int argc, char** argv) {
    return command(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
}  // namespace rar

#define RAR_CONSOLE_MAIN(command) \
    int main(int argc, char** argv) { return rar::runConsoleCommand(command, argc, argv); }
#endif
