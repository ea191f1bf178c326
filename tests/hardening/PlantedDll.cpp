// A DLL planted beside a program under a system library's name: when loaded
// it leaves "<its own path>.loaded" beside itself, so the test sees the load.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE aSelf, DWORD aReason, LPVOID)
{
    if (aReason == DLL_PROCESS_ATTACH) {
        wchar_t path[MAX_PATH + 16] = {};
        const DWORD length = GetModuleFileNameW(aSelf, path, MAX_PATH);
        lstrcpyW(path + length, L".loaded");
        const HANDLE marker = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
    }
    return TRUE;
}
