// Shows the wizard on one page and leaves it there, for looking at the window
// without installing: wizard_preview.exe <page 0..4>. The pages are reached
// through the real Next button with the preview engine behind it.
#include "installer/ControlText.h"
#include "installer/Dialogs.h"
#include "installer/MainForm.h"
#include "platform/MessagePump.h"
#include "tools/preview/PreviewEngine.h"

#include <commctrl.h>
#include <objbase.h>

#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR aCommandLine, int)
{
    const int page = static_cast<int>(std::wcstol(aCommandLine, nullptr, 10));
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    TPreviewEngine engine(/*aHoldOnProgress=*/page == TfrmMain::pgProgress);
    TSystemDialogs dialogs;
    TfrmMain wizard(engine, dialogs);
    if (!wizard.FormCreate(L"TVX.WizardPreview", true)) return 0;
    wizard.Show();
    // On the Progress page the preview installation holds and pumps messages
    // inside this press, so the page stays on screen until the process ends.
    while (wizard.ActivePage() < page && !wizard.Closed())
        SendMessageW(wizard.Controls().btn_Next, BM_CLICK, 0, 0);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchThreadMessage(message);
    }
    CoUninitialize();
    return 0;
}
