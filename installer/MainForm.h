#pragma once
#include "installer/Dialogs.h"
#include "installer/DpiScale.h"
#include "engine/InstallEngine.h"
#include "platform/InstanceGuard.h"
#include "installer/SidePanel.h"
#include "installer/Win32Handles.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

class TVersion;

// The wizard's controls, by the names the rest of the program and the tests use.
struct TMainControls {
    HWND btn_Cancel = nullptr;
    HWND btn_Back = nullptr;
    HWND btn_Next = nullptr;
    std::array<HWND, 5> Sheets{};  // ts1, ts3, ts2, ts4, ts5 in page order
    // Welcome page.
    HWND lbl2 = nullptr;
    HWND lbl11 = nullptr;
    HWND lbl12 = nullptr;
    HWND Diredt1 = nullptr;
    HWND Diredt1Browse = nullptr;
    // Components page.
    HWND chkHARV = nullptr;
    HWND chkEImzo = nullptr;
    HWND chkAA = nullptr;
    // What's-new page.
    HWND mmo_news = nullptr;
    HWND chk_lic = nullptr;
    HWND lblCheck = nullptr;  // where the hidden licence box was: the payload check while it runs
    // Progress page.
    HWND lbl4 = nullptr;
    HWND g1 = nullptr;
    HWND lbl6 = nullptr;
    // Finish page.
    HWND lbl5 = nullptr;
    HWND chk1 = nullptr;
};

// The installer's wizard window: five pages changed only by Next and Back, the
// install folder, the installation mode, and every way the window closes.
class TfrmMain : public TWizardForEngine {
public:
    static constexpr int PageCount = 5;
    enum TPageIndex { pgWelcome = 0, pgComponents = 1, pgNews = 2, pgProgress = 3, pgFinish = 4 };

    TfrmMain(TInstallEngine& aEngine, TDialogs& aDialogs);
    ~TfrmMain() override;
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    // Claims the single-instance guard aInstanceName and creates the hidden
    // window and the version record. False, after telling the user, when
    // another installer holds the guard; nothing is created then.
    // aQuitOnClose: closing the window ends the thread's message loop.
    bool FormCreate(const std::wstring& aInstanceName, bool aQuitOnClose);
    // The first show: FormShow, then the window appears.
    void Show();

    HWND Handle() const { return fWindow.Get(); }
    const TMainControls& Controls() const { return fControls; }
    int ActivePage() const { return fActivePage; }
    // The step icon index (0 ahead, 1 done or current) beside the label of aPage.
    int StepIconIndex(int aPage) const { return fSidePanel.IconIndex(aPage); }
    bool Closed() const { return fClosed; }
    bool StagingPending() const { return fStagePending; }

    // Event handlers.
    void FormShow();
    void Setup_Initialization();
    void lbl_image_Set();
    void btn_NextClick();
    void btn_BackClick();
    void btn_CancelClick();
    void chk_licClick();
    void Diredt1Exit();
    void Diredt1BrowseClick();
    // Asks whether the window may close; false keeps it open.
    bool FormCloseQuery();
    void FormClose();
    // Closes the window unless FormCloseQuery refuses.
    void Close();
    // The keyboard: Enter and Escape, then the system's dialog navigation (Tab,
    // Shift+Tab, the arrow keys) for the messages of this window and its
    // controls. True when the message was handled here.
    bool PreTranslateMessage(MSG& aMessage);

    // TWizardForEngine.
    std::wstring InstallFolder() const override;
    bool ProductChosen() const override;
    bool EImzoChosen() const override;
    bool RemoteAssistantChosen() const override;
    void SetStatusText(const std::wstring& aText) override;
    void SetStatusLine(const std::wstring& aText) override;
    void ShowGauge(bool aVisible) override;
    void SetGaugeMax(int aMax) override;
    void SetGaugePosition(int aPosition) override;
    void ShowFinishPage() override;
    TVersion& Versions() override;
    void ShowWaitWindow() override;
    void ShowInstallationFailed(const std::wstring& aDetails) override;
    void ShowFinishPageWithRemarks(const std::wstring& aRemarks) override;

private:
    static LRESULT CALLBACK WindowProc(HWND aWindow, UINT aMessage, WPARAM aWParam, LPARAM aLParam);
    LRESULT HandleMessage(UINT aMessage, WPARAM aWParam, LPARAM aLParam);
    void HandleCommand(int aId, int aNotification);
    // Runs one event handler; an error it raises ends it and is shown to the
    // user, and a close asked for inside it takes effect once it has returned.
    template <typename THandler>
    void RunHandler(THandler&& aHandler);

    void CreateControls();
    void CreateFonts();
    void PaintButtonStrip(HDC aDc) const;
    void Advance();
    // Gives the focus to the control a user starts with on the active page.
    void FocusPageStart();
    void EnterKey();
    void EscapeKey();
    void MoveFocus(WPARAM aWParam, LPARAM aLParam);
    // WM_ACTIVATE: as in a dialog, the control that had the focus when the
    // window was left gets it back when the window is active again.
    void KeepFocusAcrossActivation(bool aActive);
    // Marks the push button Enter presses; aLosing: a button that is losing the focus.
    void UpdateDefaultButton(HWND aLosing = nullptr);
    // Disabling the control that has the focus hands the focus to the window
    // first, so the keys keep reaching the wizard.
    void SetEnabled(HWND aControl, bool aEnabled);
    void ShowActiveSheet();
    void ApplyButtons(const wchar_t* aNextCaption, bool aNext, bool aBack, bool aCancel);
    void EnterNewsPage();
    void ShowInstallModeTexts();

    TInstallEngine& fEngine;
    TDialogs& fDialogs;
    TDpiScale fScale;
    std::optional<TInstanceGuard> fGuard;
    std::unique_ptr<TVersion> fVersions;
    TWindowHandle fWindow;
    TMainControls fControls;
    TSidePanel fSidePanel;
    TFontHandle fFont;
    TFontHandle fHeaderFont;
    TFontHandle fEmphasisFont;
    TFontHandle fMakerFont;
    TBrushHandle fPageBrush;
    int fActivePage = pgWelcome;
    bool fQuitOnClose = false;
    int fHandlerDepth = 0;
    bool fClosePending = false;
    bool fClosed = false;
    bool fStagePending = false;
    bool fFiltering = false;  // the thread's message filter is this window's
    std::wstring fStartNotice;  // told once the window has appeared
    HWND fFocusWhenLeft = nullptr;  // the control that had the focus when the window was last deactivated
};

// The program's wizard window, while it exists.
extern TfrmMain* frmMain;
