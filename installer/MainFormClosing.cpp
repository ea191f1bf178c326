// Cancel, the close box and the two questions about abandoning the installation.
#include "installer/ControlText.h"
#include "installer/MainForm.h"
#include "engine/ProcessState.h"
#include "installer/WizardTexts.h"
#include "Keltrix.Updater/Version.h"

bool TfrmMain::FormCloseQuery()
{
    // "Закрыть" means the run is over (last page, or Cancel already confirmed).
    if (WindowText(fControls.btn_Next) == WizardTexts::Close) return true;
    if (!fDialogs.Confirm(fWindow.Get(), WizardTexts::AskAbortOnClose)) return false;
    AbortRequested = true;
    return true;
}

void TfrmMain::Close()
{
    if (fClosed || fClosePending || !fWindow) return;
    if (!FormCloseQuery()) return;
    if (fHandlerDepth > 0) {
        // A handler further up the stack (a staging or installation wait) still
        // uses the window: hide it now and destroy it once that handler has
        // seen AbortRequested and returned.
        fClosePending = true;
        ShowWindow(fWindow.Get(), SW_HIDE);
        return;
    }
    DestroyWindow(fWindow.Get());
}

void TfrmMain::FormClose()
{
    fVersions.reset();
    fClosed = true;
    if (fQuitOnClose) PostQuitMessage(0);
}

void TfrmMain::btn_CancelClick()
{
    if (!fDialogs.Confirm(fWindow.Get(), WizardTexts::AskAbortOnCancel)) return;
    AbortRequested = true;
    SetWindowTextTo(fControls.btn_Next, WizardTexts::Close);
    Close();
}
