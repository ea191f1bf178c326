#pragma once
#include <windows.h>

// Runs the window messages already queued for the calling thread. A quit
// request met here is put back for the thread's own message loop.
void RunPendingMessages();

// The calling thread's main window: its first visible top-level window that no
// other window owns, else its first such window at all; nothing when it has none.
HWND ThreadMainWindow();

void HideWindow(HWND aWindow);
