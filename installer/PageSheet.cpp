#include "installer/PageSheet.h"

namespace {

const wchar_t* const SheetClass = L"TVXWizardPage";

LRESULT CALLBACK SheetProc(HWND aWindow, UINT aMessage, WPARAM aWParam, LPARAM aLParam)
{
    switch (aMessage) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        return SendMessageW(GetParent(aWindow), aMessage, aWParam, aLParam);
    case WM_CLOSE:
        // A page never closes by itself (a multi-line field posts this for Escape).
        return 0;
    default:
        return DefWindowProcW(aWindow, aMessage, aWParam, aLParam);
    }
}

}  // namespace

HWND CreatePageSheet(HWND aWizard, const RECT& aBounds)
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = SheetProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = SheetClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
    // Each page starts a group, so the arrow keys on its controls stay on the page.
    HWND sheet = CreateWindowExW(WS_EX_CONTROLPARENT, SheetClass, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_GROUP, aBounds.left,
                                 aBounds.top, aBounds.right - aBounds.left, aBounds.bottom - aBounds.top, aWizard,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    return sheet;
}
