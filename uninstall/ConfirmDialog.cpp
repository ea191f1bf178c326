#include "uninstall/ConfirmDialog.h"

#include "uninstall/UninstallTexts.h"

#include <windows.h>
#include <commctrl.h>

std::optional<bool> AskToRemove()
{
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof(config);
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
    config.pszWindowTitle = UninstallTexts::Title;
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszMainInstruction = UninstallTexts::Question;
    config.pszContent = UninstallTexts::QuestionDetails;
    config.pszVerificationText = UninstallTexts::PurgeUserData;
    config.nDefaultButton = IDNO;
    int button = 0;
    BOOL purge = FALSE;
    if (FAILED(TaskDialogIndirect(&config, &button, nullptr, &purge)) || button != IDYES) return std::nullopt;
    return purge != FALSE;
}

void ShowNotice(const wchar_t* aText, bool aError)
{
    MessageBoxW(nullptr, aText, UninstallTexts::Title, MB_OK | (aError ? MB_ICONWARNING : MB_ICONINFORMATION));
}
