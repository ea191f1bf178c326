#include "RealInstaller.h"

namespace real_installer {

// The build passes the program's path as the build machine sees it; under
// Wine the Unix root is drive Z:.
std::wstring InstallExePath()
{
    std::wstring path;
    for (const char* c = INSTALL_EXE; *c != '\0'; ++c) path += static_cast<wchar_t>(*c == '/' ? '\\' : *c);
    if (!path.empty() && path[0] == L'\\') path = L"Z:" + path;
    return path;
}

TStartedProgram Start(const std::wstring& aPath)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    std::wstring commandLine = L"\"" + aPath + L"\"";
    TStartedProgram program;
    if (!CreateProcessW(aPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return program;
    CloseHandle(info.hThread);
    program.Process.Reset(info.hProcess);
    program.ProcessId = info.dwProcessId;
    return program;
}

namespace {
struct TWindowQuery {
    DWORD ProcessId;
    const wchar_t* ClassName;
    HWND Found;
};

BOOL CALLBACK MatchWindow(HWND aWindow, LPARAM aQuery)
{
    auto* query = reinterpret_cast<TWindowQuery*>(aQuery);
    DWORD owner = 0;
    GetWindowThreadProcessId(aWindow, &owner);
    wchar_t className[64] = {};
    GetClassNameW(aWindow, className, 64);
    if (owner == query->ProcessId && IsWindowVisible(aWindow) && lstrcmpW(className, query->ClassName) == 0) {
        query->Found = aWindow;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

// A visible top-level window of the process with that class.
HWND FindWindowOf(DWORD aProcessId, const wchar_t* aClassName)
{
    TWindowQuery query{aProcessId, aClassName, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&query));
    return query.Found;
}

// The same, waiting up to a minute for it to appear.
HWND WaitForWindow(DWORD aProcessId, const wchar_t* aClassName)
{
    for (int attempt = 0; attempt < 600; ++attempt) {
        if (HWND window = FindWindowOf(aProcessId, aClassName)) return window;
        Sleep(100);
    }
    return nullptr;
}

std::wstring MessageBoxText(HWND aBox)
{
    // The text of a message box is its static control with the id 0xFFFF.
    wchar_t text[256] = {};
    GetDlgItemTextW(aBox, 0xFFFF, text, 256);
    return text;
}

bool StillRunning(const TStartedProgram& aProgram)
{
    return WaitForSingleObject(aProgram.Process.Get(), 0) == WAIT_TIMEOUT;
}

TTemporaryFolderScope::TTemporaryFolderScope(const std::wstring& aFolder)
{
    wchar_t value[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TEMP", value, MAX_PATH);
    fOld = value;
    for (const wchar_t* name : {L"TMP", L"TEMP"}) SetEnvironmentVariableW(name, aFolder.c_str());
}

TTemporaryFolderScope::~TTemporaryFolderScope()
{
    for (const wchar_t* name : {L"TMP", L"TEMP"}) SetEnvironmentVariableW(name, fOld.c_str());
}

}  // namespace real_installer
