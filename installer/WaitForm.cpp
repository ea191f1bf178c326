#include "installer/WaitForm.h"

#include "installer/WindowClass.h"
#include "installer/WizardTexts.h"

TfrmTmp* frmTmp = nullptr;

namespace {

const wchar_t* const WaitClass = L"TfrmTmp";
const UINT_PTR tmr1 = 1;
// Client area at 96 DPI.
const int ClientWidth = 192;
const int ClientHeight = 49;

}  // namespace

TfrmTmp::~TfrmTmp()
{
    if (fWindow) SetWindowLongPtrW(fWindow.Get(), GWLP_USERDATA, 0);
    if (frmTmp == this) frmTmp = nullptr;
}

void TfrmTmp::Create(HWND aOwner)
{
    RegisterWindowClass(WaitClass, &TfrmTmp::WindowProc, IDC_WAIT, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));

    fOwner = aOwner;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD exStyle = WS_EX_DLGMODALFRAME;
    RECT frame{0, 0, fScale(ClientWidth), fScale(ClientHeight)};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    fWindow.Reset(CreateWindowExW(exStyle, WaitClass, WizardTexts::WaitTitle, style, 0, 0, frame.right - frame.left,
                                  frame.bottom - frame.top, aOwner, nullptr, GetModuleHandleW(nullptr), nullptr));
    SetWindowLongPtrW(fWindow.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    LOGFONTW font{};
    font.lfHeight = -MulDiv(8, fScale.Dpi(), 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpyW(font.lfFaceName, L"Tahoma");
    fFont.Reset(CreateFontIndirectW(&font));
    HWND text = CreateWindowExW(0, L"STATIC", WizardTexts::PleaseWait, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE,
                                0, 0, fScale(ClientWidth), fScale(ClientHeight), fWindow.Get(), nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(fFont.Get()), FALSE);
}

void TfrmTmp::CentreOnOwner()
{
    RECT owner{};
    if (fOwner == nullptr || !IsWindowVisible(fOwner) || !GetWindowRect(fOwner, &owner))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &owner, 0);
    RECT self{};
    GetWindowRect(fWindow.Get(), &self);
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;
    SetWindowPos(fWindow.Get(), nullptr, owner.left + (owner.right - owner.left - width) / 2,
                 owner.top + (owner.bottom - owner.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfrmTmp::ShowModal()
{
    const bool ownerWasEnabled = fOwner != nullptr && IsWindowEnabled(fOwner);
    if (ownerWasEnabled) EnableWindow(fOwner, FALSE);
    CentreOnOwner();
    FormShow();
    ShowWindow(fWindow.Get(), SW_SHOW);
    fModalRunning = true;
    MSG message;
    while (fModalRunning) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));  // for the main loop
            break;
        }
        if (got == -1) break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    fModalRunning = false;
    if (ownerWasEnabled) {
        EnableWindow(fOwner, TRUE);
        SetActiveWindow(fOwner);
    }
}

void TfrmTmp::FormShow()
{
    SetTimer(fWindow.Get(), tmr1, WaitMilliseconds, nullptr);
    fTimerEnabled = true;
}

void TfrmTmp::tmr1Timer()
{
    CloseWindow();
    KillTimer(fWindow.Get(), tmr1);
    fTimerEnabled = false;
}

void TfrmTmp::CloseWindow()
{
    // Closing only hides the window: it is shown again for the next program.
    ShowWindow(fWindow.Get(), SW_HIDE);
    fModalRunning = false;
}

LRESULT CALLBACK TfrmTmp::WindowProc(HWND aWindow, UINT aMessage, WPARAM aWParam, LPARAM aLParam)
{
    auto* form = reinterpret_cast<TfrmTmp*>(GetWindowLongPtrW(aWindow, GWLP_USERDATA));
    if (form != nullptr) {
        switch (aMessage) {
        case WM_TIMER:
            if (aWParam == tmr1) form->tmr1Timer();
            return 0;
        case WM_CLOSE:
            // The close box ends the wait early; the timer still fires later and
            // only hides the hidden window again.
            form->CloseWindow();
            return 0;
        default:
            break;
        }
    }
    return DefWindowProcW(aWindow, aMessage, aWParam, aLParam);
}
