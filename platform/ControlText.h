#pragma once
#include <windows.h>

#include <string>

// The whole text of a window or control (a multi-line edit control's lines
// joined by CR LF).
std::wstring ControlText(HWND aControl);
