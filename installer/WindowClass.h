#pragma once
#include <windows.h>

// Registers a window class of this program once; later calls find it and do
// nothing. aBackground and aIcon may be null.
void RegisterWindowClass(const wchar_t* aName, WNDPROC aProcedure, LPCWSTR aCursor, HBRUSH aBackground = nullptr,
                         HICON aIcon = nullptr);
