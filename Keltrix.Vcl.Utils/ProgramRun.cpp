#include "Keltrix.Vcl.Utils/ProgramRun.h"

#include "Keltrix.Vcl.Utils/FolderText.h"
#include "platform/MessagePump.h"
#include "platform/Processes.h"
#include "platform/TextTrim.h"
#include "platform/ThreadWindows.h"

std::optional<DWORD> RunProgramAndWait(const std::wstring& aProgram, const std::wstring& aParameters, int aShow,
                                       bool aHideMainWindow)
{
    const std::wstring commandLine = Trimmed(L"\"" + aProgram + L"\" " + aParameters, TBlanks::SpacesAndControls);
    TKernelHandle process = StartProgram(commandLine, FolderOf(aProgram), static_cast<WORD>(aShow));
    if (!process) return std::nullopt;
    if (aHideMainWindow) HideWindow(ThreadMainWindow());
    const DWORD exitCode = WaitForProgramEnd(process.Get());
    process.Reset();
    PumpPendingMessages();
    return exitCode;
}
