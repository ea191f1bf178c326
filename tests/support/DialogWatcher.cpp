#include "DialogWatcher.h"

#include <chrono>
#include <utility>

namespace {
std::wstring ClassOf(HWND aWindow)
{
    wchar_t name[64] = {};
    GetClassNameW(aWindow, name, 64);
    return name;
}

std::wstring TextOfWindow(HWND aWindow)
{
    wchar_t text[1024] = {};
    GetWindowTextW(aWindow, text, 1024);
    return text;
}

BOOL CALLBACK KeepVisibleDialog(HWND aWindow, LPARAM aFound)
{
    if (ClassOf(aWindow) == L"#32770" && IsWindowVisible(aWindow)) {
        *reinterpret_cast<HWND*>(aFound) = aWindow;
        return FALSE;
    }
    return TRUE;
}

HWND FindDialogOf(DWORD aThreadId)
{
    HWND found = nullptr;
    EnumThreadWindows(aThreadId, KeepVisibleDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

bool IsPushButton(HWND aWindow)
{
    if (_wcsicmp(ClassOf(aWindow).c_str(), L"Button") != 0) return false;
    const LONG_PTR type = GetWindowLongPtrW(aWindow, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}
}

TDialogWatcher::TDialogWatcher(std::vector<int> aActions)
    : fThread(&TDialogWatcher::Watch, this, GetCurrentThreadId(), std::move(aActions))
{
}

TDialogWatcher::~TDialogWatcher()
{
    if (fThread.joinable()) fThread.join();
}

const TSeenDialog& TDialogWatcher::Seen()
{
    if (fThread.joinable()) fThread.join();
    return fSeen;
}

void TDialogWatcher::Watch(DWORD aThreadId, std::vector<int> aActions)
{
    // A generous limit only so that a dialog that never comes cannot hang the run.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    HWND dialog = nullptr;
    while (dialog == nullptr && std::chrono::steady_clock::now() < giveUp) {
        dialog = FindDialogOf(aThreadId);
        if (dialog == nullptr) Sleep(20);
    }
    if (dialog == nullptr) return;
    fSeen.found = true;
    fSeen.caption = TextOfWindow(dialog);
    std::vector<HWND> buttons;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsPushButton(child)) {
            buttons.push_back(child);
            fSeen.buttons.push_back(TextOfWindow(child));
        } else if (_wcsicmp(ClassOf(child).c_str(), L"Static") == 0 && !TextOfWindow(child).empty()) {
            fSeen.texts.push_back(TextOfWindow(child));
        }
    }
    // Posted in order, so each runs on the dialog's own thread after the one before.
    for (const int action : aActions) {
        if (action >= 0 && action < static_cast<int>(buttons.size())) {
            PostMessageW(buttons[static_cast<size_t>(action)], BM_CLICK, 0, 0);  // as the mouse does
        } else if (action == kEscape || action == kEnter) {
            HWND focus = buttons.empty() ? dialog : buttons.front();
            PostMessageW(focus, WM_KEYDOWN, action == kEscape ? VK_ESCAPE : VK_RETURN, 0);
        } else {
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        }
    }
}
