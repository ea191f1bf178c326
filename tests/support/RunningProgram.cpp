#include "RunningProgram.h"

#include "platform/TextConv.h"

#include <stdexcept>

namespace test_support {

TRunningProgram::TRunningProgram(const std::wstring& aExe, const std::wstring& aArguments,
                                 const std::wstring& aReadyMarker)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    std::wstring commandLine = L"\"" + aExe + L"\" " + aArguments;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &started))
        throw std::runtime_error("cannot start " + WideToUtf8(aExe));
    CloseHandle(started.hThread);
    fProcess.Reset(started.hProcess);
    if (aReadyMarker.empty()) return;
    for (int wait = 0; wait < 600 && GetFileAttributesW(aReadyMarker.c_str()) == INVALID_FILE_ATTRIBUTES; ++wait) {
        if (WaitForSingleObject(fProcess.Get(), 100) == WAIT_OBJECT_0)
            throw std::runtime_error(WideToUtf8(aExe) + " ended before it was ready");
    }
}

TRunningProgram::~TRunningProgram()
{
    End();
}

void TRunningProgram::End()
{
    if (!fProcess) return;
    TerminateProcess(fProcess.Get(), 0);
    WaitForSingleObject(fProcess.Get(), INFINITE);
    fProcess.Reset();
}

}  // namespace test_support
