#include "Keltrix.Vcl.Utils/FileIOUtils.h"

#include "Keltrix.Vcl.Utils/ProgramRun.h"
#include "platform/ComProgId.h"
#include "platform/LocaleText.h"
#include "platform/Processes.h"
#include "platform/ShellOpen.h"
#include "platform/ThreadWindows.h"

bool FileIOUtils::IsOLEObjectInstalled(const std::wstring& aName) { return IsProgIdRegistered(aName); }

bool FileIOUtils::IsProccessExists(const std::wstring& aExeFileName)
{
    const std::vector<std::wstring> names = SnapshotExecutableNames();
    if (aExeFileName.empty()) return false;
    const std::wstring prefix = LowerCaseText(aExeFileName);
    for (const std::wstring& name : names)
        if (LowerCaseText(name).starts_with(prefix)) return true;
    return false;
}

void FileIOUtils::OpenAnyFile(HWND aHandle, const std::wstring& aFileName)
{
    ShellExecuteFile(aHandle, L"open", aFileName, L"", SW_HIDE);
}

bool FileIOUtils::ExecApp(const std::wstring& aOperation, const std::wstring& aFileName, const std::wstring& aParams)
{
    return ShellExecuteFile(ThreadMainWindow(), aOperation, aFileName, aParams, SW_SHOWNORMAL) > 32;
}

bool FileIOUtils::ExecAndWait(const std::wstring& aFileName, const std::wstring& aParams, int aWinState,
                              bool aMainHide)
{
    return RunProgramAndWait(aFileName, aParams, aWinState, aMainHide).has_value();
}
