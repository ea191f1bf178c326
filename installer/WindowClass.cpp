#include "installer/WindowClass.h"

void RegisterWindowClass(const wchar_t* aName, WNDPROC aProcedure, LPCWSTR aCursor, HBRUSH aBackground,
                         HICON aIcon)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    if (GetClassInfoExW(instance, aName, &windowClass)) return;
    windowClass.lpfnWndProc = aProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, aCursor);
    windowClass.hbrBackground = aBackground;
    windowClass.hIcon = aIcon;
    windowClass.lpszClassName = aName;
    RegisterClassExW(&windowClass);
}
