// The install folder field Diredt1: leaving it, and picking a folder with the system's dialog.
#include "installer/ControlText.h"
#include "installer/DriveProbe.h"
#include "installer/FolderRules.h"
#include "installer/MainForm.h"
#include "engine/InstallLog.h"
#include "installer/WizardTexts.h"

void TfrmMain::Diredt1Exit()
{
    // In the update and repair modes the field is locked to the installed path.
    if (!IsWindowEnabled(fControls.Diredt1)) return;

    const std::wstring folder = NormalizeInstallFolder(WindowText(fControls.Diredt1));
    SetWindowTextTo(fControls.Diredt1, folder);

    const std::optional<wchar_t> drive = InstallDriveLetter(folder);
    const int64_t available = drive ? GetDriveSpace(*drive).FreeBytesAvailable : -1;
    if (!HasRoomForProduct(available)) {
        LogEvent(L"Refused: not enough room for " + folder + L" (" + std::to_wstring(available) + L" bytes free)");
        fDialogs.ShowMessage(fWindow.Get(), WizardTexts::NotEnoughSpace);
        // An empty field keeps Next from going on until another folder is given.
        SetWindowTextTo(fControls.Diredt1, L"");
    }
}

void TfrmMain::Diredt1BrowseClick()
{
    if (!IsWindowEnabled(fControls.Diredt1)) return;
    const std::optional<std::wstring> chosen = fDialogs.ChooseFolder(fWindow.Get(), WindowText(fControls.Diredt1));
    // Cancelled: the field was left all the same, so what it holds is checked now.
    if (chosen) SetWindowTextTo(fControls.Diredt1, *chosen);
    Diredt1Exit();
}

std::wstring TfrmMain::InstallFolder() const
{
    return WindowText(fControls.Diredt1);
}
