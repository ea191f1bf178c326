// Runs one command line the way the installer starts the extractor (a new console,
// its window hidden) and prints the seconds from the start to the program's end and
// its exit code, for tools/bench-rar. Timed here, so that neither Wine's start of this
// program nor the shell counts. --detached starts it without any console instead, to
// show what the console costs.
//   bench-rar-run.exe [--detached] <program> [arguments...]
#include "BenchClock.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Arguments quoted for CreateProcess; none of the benchmark's contain quotes.
std::wstring CommandLine(int first, int argc, wchar_t** argv)
{
    std::wstring line;
    for (int i = first; i < argc; ++i) {
        if (i > first) line += L' ';
        line += L'"';
        line += argv[i];
        line += L'"';
    }
    return line;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool detached = argc > 1 && std::wstring(argv[1]) == L"--detached";
    const int first = detached ? 2 : 1;
    if (argc <= first) {
        std::fprintf(stderr, "usage: bench-rar-run [--detached] <program> [arguments...]\n");
        return 2;
    }
    std::wstring line = CommandLine(first, argc, argv);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION started{};
    const double start = Seconds();
    const DWORD console = detached ? DETACHED_PROCESS : CREATE_NEW_CONSOLE;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, console | NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                        &startup, &started)) {
        std::fprintf(stderr, "bench-rar-run: the program cannot be started (error %lu)\n", GetLastError());
        return 2;
    }
    WaitForSingleObject(started.hProcess, INFINITE);
    const double seconds = Seconds() - start;
    DWORD code = 0;
    GetExitCodeProcess(started.hProcess, &code);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    std::printf("%.3f %lu\n", seconds, code);
    return 0;
}
