#pragma once
// Entry point shared by the console programs: turns the process's arguments into
// UTF-8 and runs the command.
#include <exception>
#include <string>
#include <vector>

#include "cli/ConsoleOutput.h"
#include "cli/ExitCode.h"

namespace rar {
using CommandFunction = int (*)(const std::vector<std::string>&, TextOutput&, TextOutput&);
// A command that also gets the program's own file name (UTF-8), for a program that
// answers to more than one command line depending on the name it is installed under.
using NamedCommandFunction = int (*)(const std::string& program, const std::vector<std::string>&, TextOutput&,
                                     TextOutput&);

// Anything unforeseen (out of memory, a file system error) still ends with an error
// line and the fatal exit code instead of an abort dialog.
inline int runGuarded(NamedCommandFunction command, const std::string& program, const std::vector<std::string>& args) {
    ConsoleOutput out(os::ConsoleStream::Output), err(os::ConsoleStream::Error);
    try {
        return command(program, args, out, err);
    } catch (const std::exception& e) {
        err << "error: " << e.what() << "\n";
    } catch (...) {
        err << "error: unexpected failure\n";
    }
    return kExitFatal;
}
}  // namespace rar

#ifdef _WIN32
#include <windows.h>

#include "cli/CommandLine.h"
#include "streams/Utf.h"

namespace rar {
// The module's file name, not the first argument: a caller may start the program by
// any name or none.
inline std::string moduleFileName() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
        if (n == 0) return {};
        if (n < name.size()) {
            name.resize(n);
            return utf16ToUtf8(std::u16string(name.begin(), name.end()));
        }
        name.resize(name.size() * 2);
    }
}

// The raw command line is split here, not by the C runtime: a destination such as
// "C:\dest\" must keep its final backslash instead of escaping the quote.
inline int runConsoleCommand(NamedCommandFunction command) {
    std::vector<std::string> args;
    for (const auto& arg : splitCommandLine(reinterpret_cast<const char16_t*>(GetCommandLineW())))
        args.push_back(utf16ToUtf8(arg));
    return runGuarded(command, moduleFileName(), args);
}
}  // namespace rar

#define RAR_CONSOLE_MAIN_NAMED(command) \
    int wmain(int, wchar_t**) { return rar::runConsoleCommand(command); }
#else
namespace rar {
inline int runConsoleCommand(NamedCommandFunction command, int argc, char** argv) {
    return runGuarded(command, argc > 0 ? argv[0] : "", std::vector<std::string>(argv + 1, argv + argc));
}
}  // namespace rar

#define RAR_CONSOLE_MAIN_NAMED(command) \
    int main(int argc, char** argv) { return rar::runConsoleCommand(command, argc, argv); }
#endif

// For a program with one command line whatever its name.
#define RAR_CONSOLE_MAIN(command)                                                                          \
    static int runIgnoringName(const std::string&, const std::vector<std::string>& args, rar::TextOutput& out, \
                               rar::TextOutput& err) {                                                        \
        return command(args, out, err);                                                                    \
    }                                                                                                      \
    RAR_CONSOLE_MAIN_NAMED(runIgnoringName)
