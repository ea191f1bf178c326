#pragma once
// Entry point shared by the console programs: turns the process's arguments into
// UTF-8 and runs the command.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "ExitCode.h"

namespace rar {
using CommandFunction = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

// Anything unforeseen (out of memory, a file system error) still ends with an error
// line and the fatal exit code instead of an abort dialog.
inline int runGuarded(CommandFunction command, const std::vector<std::string>& args) {
    try {
        return command(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "error: unexpected failure\n";
    }
    return kExitFatal;
}
}  // namespace rar

#ifdef _WIN32
#include <windows.h>

#include "CommandLine.h"
#include "Utf.h"

namespace rar {
// The raw command line is split here, not by the C runtime: a destination such as
// "C:\dest\" must keep its final backslash instead of escaping the quote.
inline int runConsoleCommand(CommandFunction command) {
    SetConsoleOutputCP(CP_UTF8);  // messages are UTF-8 (Cyrillic names)
    std::vector<std::string> args;
    for (const auto& arg : splitCommandLine(reinterpret_cast<const char16_t*>(GetCommandLineW())))
        args.push_back(utf16ToUtf8(arg));
    return runGuarded(command, args);
}
}  // namespace rar

#define RAR_CONSOLE_MAIN(command) \
    int wmain(int, wchar_t**) { return rar::runConsoleCommand(command); }
#else
namespace rar {
inline int runConsoleCommand(CommandFunction command, int argc, char** argv) {
    return runGuarded(command, std::vector<std::string>(argv + 1, argv + argc));
}
}  // namespace rar

#define RAR_CONSOLE_MAIN(command) \
    int main(int argc, char** argv) { return rar::runConsoleCommand(command, argc, argv); }
#endif
