// The page state, Next and Back.
#include "installer/ControlText.h"
#include "installer/MainForm.h"
#include "engine/InstallLog.h"
#include "engine/ProcessState.h"
#include "engine/ProductFacts.h"
#include "installer/StepIcons.h"
#include "installer/WizardTexts.h"

namespace {

// Marks a staging as waiting for its trial extraction for one scope.
class TStagingScope {
public:
    explicit TStagingScope(bool& aPending) : fPending(aPending) { fPending = true; }
    TStagingScope(const TStagingScope&) = delete;
    TStagingScope& operator=(const TStagingScope&) = delete;
    ~TStagingScope() { fPending = false; }

private:
    bool& fPending;
};

}  // namespace

void TfrmMain::ShowActiveSheet()
{
    for (int page = 0; page < PageCount; ++page)
        ShowWindow(fControls.Sheets[page], page == fActivePage ? SW_SHOW : SW_HIDE);
}

void TfrmMain::ApplyButtons(const wchar_t* aNextCaption, bool aNext, bool aBack, bool aCancel)
{
    if (aNextCaption != nullptr) SetWindowTextTo(fControls.btn_Next, aNextCaption);
    SetEnabled(fControls.btn_Next, aNext);
    SetEnabled(fControls.btn_Back, aBack);
    SetEnabled(fControls.btn_Cancel, aCancel);
}

void TfrmMain::lbl_image_Set()
{
    ShowActiveSheet();
    // Draw the new page before any long entry action starts.
    RedrawWindow(fWindow.Get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);

    for (int page = 0; page < PageCount; ++page)
        fSidePanel.SetIconIndex(page, page <= fActivePage ? StepReached : StepAhead);
    UpdateWindow(fSidePanel.Handle());

    switch (fActivePage) {
    case pgWelcome:
        ApplyButtons(WizardTexts::Next, true, false, true);
        if (WindowText(fControls.Diredt1).empty()) Setup_Initialization();
        FocusPageStart();
        break;
    case pgComponents:
        ApplyButtons(WizardTexts::Next, true, true, true);
        FocusPageStart();
        break;
    case pgNews:
        EnterNewsPage();
        FocusPageStart();
        break;
    case pgProgress:
        ApplyButtons(nullptr, false, false, false);
        FocusPageStart();
        fEngine.RunInstallation(*this);
        break;
    case pgFinish:
        ApplyButtons(WizardTexts::Close, true, false, false);
        FocusPageStart();
        break;
    default:
        break;
    }
}

void TfrmMain::EnterNewsPage()
{
    SetWindowTextTo(fControls.lbl6, L"");
    // The licence box is accepted for the user and never shown; no licence text exists.
    SetChecked(fControls.chk_lic, true);
    ShowWindow(fControls.chk_lic, SW_HIDE);
    chk_licClick();
    SetWindowTextTo(fControls.mmo_news, fEngine.LoadChangeLog());
    SetWindowTextTo(fControls.btn_Next, WizardTexts::Install);
    chk_licClick();
    EnableWindow(fControls.btn_Back, TRUE);
    EnableWindow(fControls.btn_Cancel, TRUE);
}

void TfrmMain::chk_licClick()
{
    // While a staging waits for its trial extraction (the user went Back and
    // Next meanwhile), "Установить" stays disabled: only one extraction may be pending.
    SetEnabled(fControls.btn_Next, IsChecked(fControls.chk_lic) && !fStagePending);
}

void TfrmMain::Advance()
{
    if (fActivePage < PageCount - 1) ++fActivePage;
    lbl_image_Set();
}

void TfrmMain::btn_NextClick()
{
    const std::wstring caption = WindowText(fControls.btn_Next);
    // A press of "Установить" disables the button for the long staging that follows.
    SetEnabled(fControls.btn_Next, caption != WizardTexts::Install);

    if (caption == WizardTexts::Close) {
        AbortRequested = true;
        if (IsChecked(fControls.chk1)) fEngine.LaunchInstalledProgram(InstallFolder() + Product::FolderName + Product::ExeName);
        Close();
        return;
    }
    if (WindowText(fControls.Diredt1).empty()) {
        fDialogs.ShowMessage(fWindow.Get(), WizardTexts::NoInstallFolder);
        return;
    }
    if (fActivePage != pgNews) {
        Advance();
        return;
    }
    if (fStagePending) return;  // a staging further up the stack still waits

    for (const wchar_t* program : Product::SiblingPrograms) {
        if (fEngine.IsProgramRunning(program)) {
            LogEvent(std::wstring(L"Refused: ") + program + L" is running");
            fDialogs.ShowMessage(fWindow.Get(), WizardTexts::ProgramRunning);
            return;
        }
    }

    bool staged = false;
    {
        // The folder being staged stays the install folder: the field is locked
        // while the wait lets the user go Back to it.
        TStagingScope pending(fStagePending);
        const bool fieldEnabled = IsWindowEnabled(fControls.Diredt1) != FALSE;
        SetEnabled(fControls.Diredt1, false);
        SetEnabled(fControls.Diredt1Browse, false);
        // The check of the archives comes first; the page says so while it runs.
        fEngine.SetPayloadCheckNotice([this](bool aChecking) {
            SetWindowTextTo(fControls.lblCheck, aChecking ? WizardTexts::CheckingInstaller : L"");
        });
        staged = fEngine.StagePayload(InstallFolder());
        fEngine.SetPayloadCheckNotice(nullptr);
        EnableWindow(fControls.Diredt1, fieldEnabled);
        EnableWindow(fControls.Diredt1Browse, fieldEnabled);
    }
    // Abandoned during the wait: the window is going, nothing more to say or do.
    if (fClosePending || fClosed) return;
    if (staged) {
        Advance();
        return;
    }
    fDialogs.ShowMessage(fWindow.Get(), WizardTexts::AntivirusBlocked + WindowText(fControls.Diredt1));
}

void TfrmMain::btn_BackClick()
{
    if (fActivePage == pgWelcome) return;
    --fActivePage;
    SetEnabled(fControls.btn_Back, fActivePage != pgWelcome);
    SetWindowTextTo(fControls.btn_Next, WizardTexts::Next);
    lbl_image_Set();
}
