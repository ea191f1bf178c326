// The wizard's keyboard: Enter presses the page's forward button, Escape asks to
// cancel, Tab and the arrows go through the system's dialog navigation, and each
// page starts with the focus on the control a user wants first.
#include "installer/ControlIds.h"
#include "installer/ControlText.h"
#include "installer/MainForm.h"

#include <array>
#include <utility>

bool TfrmMain::PreTranslateMessage(MSG& aMessage)
{
    const HWND window = fWindow.Get();
    if (window == nullptr || (aMessage.hwnd != window && !IsChild(window, aMessage.hwnd))) return false;
    if (aMessage.message == WM_KEYDOWN && aMessage.wParam == VK_ESCAPE) {
        EscapeKey();
        return true;
    }
    // The change-log memo keeps Enter, as a multi-line field does.
    if (aMessage.message == WM_KEYDOWN && aMessage.wParam == VK_RETURN && GetFocus() != fControls.mmo_news) {
        EnterKey();
        return true;
    }
    // Tab moves as the dialog navigation asks a window to (WM_NEXTDLGCTL), so the
    // default button follows the focus; it also leaves the read-only memo, which
    // as a multi-line field would keep the key and has no use for a tab character.
    if (aMessage.message == WM_KEYDOWN && aMessage.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 &&
        GetKeyState(VK_MENU) >= 0) {
        MoveFocus(GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
        return true;
    }
    return IsDialogMessageW(window, &aMessage) != FALSE;
}

void TfrmMain::EnterKey()
{
    const HWND focus = GetFocus();
    for (HWND button : {fControls.btn_Cancel, fControls.btn_Back, fControls.Diredt1Browse}) {
        if (focus == button) {
            // A focused button is the one Enter presses.
            if (IsWindowEnabled(button)) HandleCommand(GetDlgCtrlID(button), BN_CLICKED);
            return;
        }
    }
    if (!IsWindowEnabled(fControls.btn_Next) || !IsWindowVisible(fControls.btn_Next)) return;
    if (focus == fControls.Diredt1) {
        // Leaving the field runs its check as a click elsewhere would; a refused
        // folder (the field emptied) keeps the user here to type another.
        SetFocus(fControls.btn_Next);
        if (fClosed || fClosePending) return;
        if (WindowText(fControls.Diredt1).empty()) {
            SetFocus(fControls.Diredt1);
            return;
        }
    }
    HandleCommand(idNext, BN_CLICKED);
}

void TfrmMain::EscapeKey()
{
    // The Finish page closes as "Закрыть" does; elsewhere Escape is "Отмена",
    // and nothing while that is disabled (the installation runs).
    if (fActivePage == pgFinish) {
        if (IsWindowEnabled(fControls.btn_Next)) HandleCommand(idNext, BN_CLICKED);
        return;
    }
    if (IsWindowEnabled(fControls.btn_Cancel)) HandleCommand(idCancel, BN_CLICKED);
}

void TfrmMain::MoveFocus(WPARAM aWParam, LPARAM aLParam)
{
    // The dialog navigation asks a window of its own class to move the focus.
    const HWND window = fWindow.Get();
    const HWND target = LOWORD(aLParam) != 0 ? reinterpret_cast<HWND>(aWParam)
                                             : GetNextDlgTabItem(window, GetFocus(), aWParam != 0);
    if (target == nullptr || (target != window && !IsChild(window, target))) return;
    SetFocus(target);
    if (target == fControls.Diredt1) SendMessageW(target, EM_SETSEL, 0, -1);
}

void TfrmMain::KeepFocusAcrossActivation(bool aActive)
{
    const HWND window = fWindow.Get();
    if (!aActive) {
        const HWND focus = GetFocus();
        fFocusWhenLeft = focus != nullptr && IsChild(window, focus) ? focus : nullptr;
        return;
    }
    // Left alone, the system gives the focus to the window itself: the keys
    // typed after a message box or a switch back would reach no control.
    const HWND back = std::exchange(fFocusWhenLeft, nullptr);
    if (back != nullptr && IsChild(window, back) && IsWindowVisible(back) && IsWindowEnabled(back)) {
        SetFocus(back);
        UpdateDefaultButton();
    } else {
        FocusPageStart();
    }
}

void TfrmMain::UpdateDefaultButton(HWND aLosing)
{
    // The focused push button is the default one, which Enter presses; with the
    // focus anywhere else the forward button is.
    const HWND focus = GetFocus();
    const std::array<HWND, 4> buttons = {fControls.btn_Cancel, fControls.btn_Back, fControls.btn_Next,
                                         fControls.Diredt1Browse};
    HWND defaultButton = fControls.btn_Next;
    for (HWND button : buttons)
        if (button == focus && button != aLosing) defaultButton = button;
    for (HWND button : buttons) {
        const LONG_PTR style = button == defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if ((GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) != style)
            SendMessageW(button, BM_SETSTYLE, style, TRUE);
    }
}

void TfrmMain::FocusPageStart()
{
    const HWND window = fWindow.Get();
    if (!IsWindowVisible(window)) return;
    HWND start = window;
    switch (fActivePage) {
    case pgWelcome:
        start = IsWindowEnabled(fControls.Diredt1) ? fControls.Diredt1 : fControls.btn_Next;
        break;
    case pgComponents:
        start = fControls.chkHARV;
        break;
    case pgNews:
        start = fControls.mmo_news;
        break;
    case pgFinish:
        start = fControls.btn_Next;
        break;
    default:
        break;  // the Progress page: the window itself, whose buttons are all disabled
    }
    SetFocus(start);
    if (start == fControls.Diredt1) SendMessageW(start, EM_SETSEL, 0, -1);
    UpdateDefaultButton();
}

void TfrmMain::SetEnabled(HWND aControl, bool aEnabled)
{
    if (!aEnabled && GetFocus() == aControl) SetFocus(fWindow.Get());
    EnableWindow(aControl, aEnabled ? TRUE : FALSE);
}
