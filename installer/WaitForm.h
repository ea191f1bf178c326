#pragma once
#include "installer/DpiScale.h"
#include "installer/Win32Handles.h"

// The small wait window shown while a started program comes up: modal, and it
// closes itself three seconds after each show.
class TfrmTmp {
public:
    static constexpr UINT WaitMilliseconds = 3000;

    TfrmTmp() = default;
    ~TfrmTmp();
    TfrmTmp(const TfrmTmp&) = delete;
    TfrmTmp& operator=(const TfrmTmp&) = delete;

    // Creates the window hidden, to be centred on aOwner when shown.
    void Create(HWND aOwner);
    // Shows the window modally and returns once it has closed.
    void ShowModal();

    HWND Handle() const { return fWindow.Get(); }
    bool TimerEnabled() const { return fTimerEnabled; }

    void FormShow();
    void tmr1Timer();

private:
    static LRESULT CALLBACK WindowProc(HWND aWindow, UINT aMessage, WPARAM aWParam, LPARAM aLParam);
    void CloseWindow();
    void CentreOnOwner();

    TWindowHandle fWindow;
    HWND fOwner = nullptr;
    TDpiScale fScale;
    TFontHandle fFont;
    bool fTimerEnabled = false;
    bool fModalRunning = false;
};

// The program's wait window, while it exists.
extern TfrmTmp* frmTmp;
