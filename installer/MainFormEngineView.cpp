// What the installation engine sees of the wizard while it works.
#include "installer/ControlText.h"
#include "installer/MainForm.h"
#include "installer/WaitForm.h"
#include "installer/WizardTexts.h"
#include "Keltrix.Updater/Version.h"

#include <commctrl.h>

bool TfrmMain::ProductChosen() const
{
    return IsChecked(fControls.chkHARV);
}

bool TfrmMain::EImzoChosen() const
{
    return IsChecked(fControls.chkEImzo);
}

bool TfrmMain::RemoteAssistantChosen() const
{
    return IsChecked(fControls.chkAA);
}

void TfrmMain::SetStatusText(const std::wstring& aText)
{
    SetWindowTextTo(fControls.lbl4, aText);
}

void TfrmMain::SetStatusLine(const std::wstring& aText)
{
    SetWindowTextTo(fControls.lbl6, aText);
}

void TfrmMain::ShowGauge(bool aVisible)
{
    ShowWindow(fControls.g1, aVisible ? SW_SHOW : SW_HIDE);
}

void TfrmMain::SetGaugeMax(int aMax)
{
    SendMessageW(fControls.g1, PBM_SETRANGE32, 0, aMax);
}

void TfrmMain::SetGaugePosition(int aPosition)
{
    SendMessageW(fControls.g1, PBM_SETPOS, aPosition, 0);
}

void TfrmMain::ShowFinishPage()
{
    btn_NextClick();
}

TVersion& TfrmMain::Versions()
{
    return *fVersions;
}

void TfrmMain::ShowWaitWindow()
{
    if (frmTmp != nullptr) frmTmp->ShowModal();
}

void TfrmMain::ShowInstallationFailed(const std::wstring& aDetails)
{
    fDialogs.ShowMessage(fWindow.Get(), aDetails);
    btn_NextClick();  // on to the Finish page, whose text then tells the truth
    SetWindowTextTo(fControls.lbl5, WizardTexts::InstallationFailed);
}

void TfrmMain::ShowFinishPageWithRemarks(const std::wstring& aRemarks)
{
    btn_NextClick();
    SetWindowTextTo(fControls.lbl5, aRemarks);
}
