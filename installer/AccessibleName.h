#pragma once
#include <windows.h>

#include <functional>
#include <string>

// Gives a control the name a screen reader reads for it, where the system's
// own would say nothing useful (a field named by its contents, a "..." button,
// a painted list). Everything else about the control stays as the system's
// accessibility proxy describes it. aName is asked each time a reader asks,
// so a name may follow the window's state.
void SetAccessibleName(HWND aControl, std::function<std::wstring()> aName);
