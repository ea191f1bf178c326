// The demonstration payload's programs: the product "Харвекс" (Harvex.exe), the
// E-Imzo setup (EImzo.exe) and the remote-assistance tool (AA_v3.exe). Each is a
// small window that says what it is, its version and the folder it runs from;
// the user closes it. "/autoclose=<seconds>" on the command line, or the
// environment variable DEMO_AUTOCLOSE_SECONDS (which a program started through
// the shell inherits from the installer), closes it by itself after that time.
#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <string>

#ifndef DEMO_TITLE
#error DEMO_TITLE must name the program
#endif

namespace {

constexpr UINT_PTR kAutoCloseTimer = 1;
HWND gText = nullptr;

std::wstring OwnFolder()
{
    wchar_t path[MAX_PATH * 2] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    std::wstring folder(path, length);
    const size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

// The version of the manifest beside the program, as "5.10.158"; empty without one.
std::wstring ManifestVersion(const std::wstring& aFolder)
{
    const std::wstring file = aFolder + L"verinfo.ini";
    wchar_t version[64] = {}, build[64] = {};
    GetPrivateProfileStringW(L"VersionData", L"Version", L"", version, 64, file.c_str());
    GetPrivateProfileStringW(L"VersionData", L"Build", L"", build, 64, file.c_str());
    if (version[0] == 0) return L"";
    return std::wstring(version) + L"." + build;
}

unsigned AutoCloseSeconds(const wchar_t* aCommandLine)
{
    if (const wchar_t* option = std::wcsstr(aCommandLine, L"/autoclose="))
        return static_cast<unsigned>(std::wcstoul(option + 11, nullptr, 10));
    wchar_t value[16] = {};
    if (GetEnvironmentVariableW(L"DEMO_AUTOCLOSE_SECONDS", value, 16) > 0)
        return static_cast<unsigned>(std::wcstoul(value, nullptr, 10));
    return 0;
}

LRESULT CALLBACK WindowProc(HWND aWindow, UINT aMessage, WPARAM aWParam, LPARAM aLParam)
{
    switch (aMessage) {
    case WM_COMMAND:
        if (LOWORD(aWParam) == IDOK) DestroyWindow(aWindow);
        return 0;
    case WM_TIMER:
        if (aWParam == kAutoCloseTimer) DestroyWindow(aWindow);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(aWindow, aMessage, aWParam, aLParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE aInstance, HINSTANCE, PWSTR aCommandLine, int aShow)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = aInstance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"HarvexDemoProgram";
    RegisterClassExW(&windowClass);

    const std::wstring folder = OwnFolder();
    std::wstring text = DEMO_TITLE;
    if (const std::wstring version = ManifestVersion(folder); !version.empty()) text += L"  " + version;
    text += L"\r\n" DEMO_DESCRIPTION L"\r\n\r\n" + folder;

    HWND window = CreateWindowExW(0, windowClass.lpszClassName, DEMO_TITLE,
                                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 460, 210, nullptr, nullptr, aInstance, nullptr);
    if (window == nullptr) return 1;
    const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    gText = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 16, 16, 420, 100, window,
                            nullptr, aInstance, nullptr);
    HWND button = CreateWindowExW(0, L"BUTTON", L"Закрыть", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                  330, 130, 100, 28, window, reinterpret_cast<HMENU>(IDOK), aInstance, nullptr);
    SendMessageW(gText, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (const unsigned seconds = AutoCloseSeconds(aCommandLine); seconds > 0)
        SetTimer(window, kAutoCloseTimer, seconds * 1000u, nullptr);
    // Started from a hidden start script, the first show would keep the window hidden.
    ShowWindow(window, aShow == SW_HIDE ? SW_SHOWNORMAL : aShow);
    if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
