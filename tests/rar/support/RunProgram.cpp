#include "RunProgram.h"

#include <algorithm>

#include "support/ArchiveBuilder.h"

namespace rartest {

std::string nativeText(const std::filesystem::path& p) {
    auto s = p.u8string();
    std::string text(reinterpret_cast<const char*>(s.data()), s.size());
#ifdef _WIN32
    std::replace(text.begin(), text.end(), '/', '\\');
    if (!text.empty() && text[0] == '\\') text = "Z:" + text;  // a build path seen from Wine
#endif
    return text;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string installerLine(const std::string& program, const std::string& archive, const std::string& mask,
                          const std::string& destination) {
    return quoted(program) + " x -o+ -p" + kPayloadPassword + " -r -ri15 -s -y  " + quoted(archive) + " " +
           quoted(mask) + " " + quoted(destination);
}

}  // namespace rartest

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

std::wstring wide(const std::string& utf8) {
    std::u16string text = rar::utf8ToUtf16(utf8);
    return std::wstring(text.begin(), text.end());
}

// A file the started program inherits as its standard output or error.
HANDLE inheritableFile(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

int run(const std::string& commandLineUtf8, const std::string* outFile, const std::string* errFile) {
    std::wstring line = wide(commandLineUtf8);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    Handle out(outFile ? inheritableFile(*outFile) : nullptr), err(errFile ? inheritableFile(*errFile) : nullptr);
    if (outFile) {
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        si.hStdOutput = out.get();
        si.hStdError = err.get();
    }
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, outFile != nullptr, 0, nullptr, nullptr, &si, &pi))
        return -1;
    Handle process(pi.hProcess), thread(pi.hThread);
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    return int(code);
}

}  // namespace

int runProgram(const std::string& commandLineUtf8) { return run(commandLineUtf8, nullptr, nullptr); }

int runProgram(const std::string& commandLineUtf8, const std::string& outFileUtf8, const std::string& errFileUtf8) {
    return run(commandLineUtf8, &outFileUtf8, &errFileUtf8);
}

}  // namespace rartest
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "cli/CommandLine.h"
#include "streams/Utf.h"

extern char** environ;

namespace rartest {

namespace {

int run(const std::string& commandLineUtf8, const std::string* outFile, const std::string* errFile) {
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
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (outFile) {
        posix_spawn_file_actions_addopen(&files, 1, outFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, errFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    pid_t pid;
    int started = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (started != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

int runProgram(const std::string& commandLineUtf8) { return run(commandLineUtf8, nullptr, nullptr); }

int runProgram(const std::string& commandLineUtf8, const std::string& outFileUtf8, const std::string& errFileUtf8) {
    return run(commandLineUtf8, &outFileUtf8, &errFileUtf8);
}

}  // namespace rartest
#endif
