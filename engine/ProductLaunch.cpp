#include "engine/ProductLaunch.h"

#include "engine/ProcessState.h"
#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/ShellOpen.h"
#include "platform/WinError.h"

#include <windows.h>

namespace {
constexpr const wchar_t* kStartScriptName = L"run.bat";
}

std::string StartScriptText(const std::wstring& aExePath)
{
    return WideToAnsiCodePage(aExePath) + "\r\nExit\r\n";
}

void LaunchInstalledProgram(const std::wstring& aExePath)
{
    const std::wstring script = StagingFolder + kStartScriptName;
    const std::string text = StartScriptText(aExePath);
    const TWriteResult written = WriteWholeFile(script, text.data(), text.size());
    if (written.Outcome != TWriteResult::wrWritten)
        throw EOSError(L"Cannot create file \"" + script + L"\"", written.ErrorCode);
    ShellOpenFile(L"open", script, L"", SW_HIDE);
}
