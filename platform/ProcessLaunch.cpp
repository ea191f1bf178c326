#include "platform/ProcessLaunch.h"

#include <vector>

std::optional<TKernelHandle> StartProcess(const std::wstring& aCommandLine, const std::wstring& aWorkingFolder,
                                          WORD aShow)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = aShow;
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line.
    std::vector<wchar_t> commandLine(aCommandLine.begin(), aCommandLine.end());
    commandLine.push_back(L'\0');
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr,
                        aWorkingFolder.empty() ? nullptr : aWorkingFolder.c_str(), &startup, &started))
        return std::nullopt;
    CloseHandle(started.hThread);
    return TKernelHandle(started.hProcess);
}

DWORD WaitForExit(const TKernelHandle& aProcess)
{
    WaitForSingleObject(aProcess.Get(), INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(aProcess.Get(), &exitCode);
    return exitCode;
}
