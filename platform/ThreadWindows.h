#pragma once
#include <windows.h>

// The calling thread's main window: its first visible top-level window that no
// other window owns, else its first such window at all; nothing when it has none.
HWND ThreadMainWindow();

void HideWindow(HWND aWindow);
