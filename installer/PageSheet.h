#pragma once
#include <windows.h>

// One page of the wizard: a plain child window whose tab is never shown. The
// notifications and colour requests of its controls go on to the wizard window,
// which handles them all in one place.
// White, like the whole page area.
HWND CreatePageSheet(HWND aWizard, const RECT& aBounds);
