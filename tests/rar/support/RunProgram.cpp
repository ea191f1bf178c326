#include "RunProgram.h"

#ifdef _WIN32
#include <windows.h>

#include "streams/Utf.h"

namespace rartest {
namespace {

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (h_) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

}  // namespace

int runProgram(const std::string& commandLineUtf8) {
    std::u16string line16 = rar::utf8ToUtf16(commandLineUtf8);
    std::wstring line(line16.begin(), line16.end());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    Handle process(pi.hProcess), thread(pi.hThread);
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    return int(code);
}

}  // namespace rartest
#else
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "cli/CommandLine.h"
#include "streams/Utf.h"

extern char** environ;

namespace rartest {

int runProgram(const std::string& commandLineUtf8) {
    std::vector<std::string> args;
    std::u16string line = rar::utf8ToUtf16(commandLineUtf8);
    // splitCommandLine drops the program; take it separately (it is quoted first).
    std::size_t close = line.find(u'"', 1);
    std::string program = rar::utf16ToUtf8(line.substr(1, close - 1));
    args.push_back(program);
    for (const auto& a : rar::splitCommandLine(line)) args.push_back(rar::utf16ToUtf8(a));
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace rartest
#endif
