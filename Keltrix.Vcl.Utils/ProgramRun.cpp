#include "Keltrix.Vcl.Utils/ProgramRun.h"

#include "Keltrix.Vcl.Utils/FolderText.h"
#include "platform/MessagePump.h"
#include "platform/Processes.h"
#include "platform/ThreadWindows.h"

namespace {
std::wstring Trimmed(const std::wstring& aText)
{
    size_t begin = 0, end = aText.size();
    while (begin < end && aText[begin] <= L' ') ++begin;
    while (end > begin && aText[end - 1] <= L' ') --end;
    return aText.substr(begin, end - begin);
}
}

std::optional<DWORD> RunProgramAndWait(const std::wstring& aProgram, const std::wstring& aParameters, int aShow,
                                       bool aHideMainWindow)
{
    const std::wstring commandLine = Trimmed(L"\"" + aProgram + L"\" " + aParameters);
    TKernelHandle process = StartProgram(commandLine, FolderOf(aProgram), static_cast<WORD>(aShow));
    if (!process) return std::nullopt;
    if (aHideMainWindow) HideWindow(ThreadMainWindow());
    const DWORD exitCode = WaitForProgramEnd(process.Get());
    process.Reset();
    PumpPendingMessages();
    return exitCode;
}
