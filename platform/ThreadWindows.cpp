#include "platform/ThreadWindows.h"

namespace {
struct TMainWindowSearch {
    HWND visible = nullptr;
    HWND any = nullptr;
};

BOOL CALLBACK ConsiderWindow(HWND aWindow, LPARAM aSearch)
{
    auto* search = reinterpret_cast<TMainWindowSearch*>(aSearch);
    if (GetWindow(aWindow, GW_OWNER) != nullptr) return TRUE;
    if (search->any == nullptr) search->any = aWindow;
    if (IsWindowVisible(aWindow)) {
        search->visible = aWindow;
        return FALSE;
    }
    return TRUE;
}
}

HWND ThreadMainWindow()
{
    TMainWindowSearch search;
    EnumThreadWindows(GetCurrentThreadId(), ConsiderWindow, reinterpret_cast<LPARAM>(&search));
    return search.visible != nullptr ? search.visible : search.any;
}

void HideWindow(HWND aWindow)
{
    if (aWindow != nullptr) ShowWindow(aWindow, SW_HIDE);
}
