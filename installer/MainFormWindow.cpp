// The wizard window's life: creation with the instance guard, the first show,
// message dispatch, and closing.
#include "installer/MainForm.h"

#include "engine/PayloadStore.h"
#include "engine/ProcessState.h"
#include "installer/ControlIds.h"
#include "installer/ControlText.h"
#include "installer/WindowClass.h"
#include "installer/WizardLayout.h"
#include "installer/WizardTexts.h"
#include "engine/InstallLog.h"
#include "Keltrix.Updater/Version.h"
#include "platform/MessagePump.h"
#include "platform/TextConv.h"

#include <exception>
#include <utility>

TfrmMain* frmMain = nullptr;

namespace {

const wchar_t* const WizardClass = L"TfrmMain";
const wchar_t* const InitialTitle = L"TVX Installer";

}  // namespace

TfrmMain::TfrmMain(TInstallEngine& aEngine, TDialogs& aDialogs) : fEngine(aEngine), fDialogs(aDialogs) {}

TfrmMain::~TfrmMain()
{
    if (fFiltering) SetMessageFilter(nullptr);
    if (fWindow) {
        // The window may outlive a test's interest in it: detach before it goes,
        // so its last messages do not reach a half-destroyed object.
        SetWindowLongPtrW(fWindow.Get(), GWLP_USERDATA, 0);
        fWindow.Reset();
    }
    if (frmMain == this) frmMain = nullptr;
}

bool TfrmMain::FormCreate(const std::wstring& aInstanceName, bool aQuitOnClose)
{
    fGuard.emplace(aInstanceName);
    if (!fGuard->Claimed()) {
        fGuard.reset();
        fDialogs.ShowMessage(nullptr, WizardTexts::AlreadyRunning);
        return false;
    }
    fVersions = std::make_unique<TVersion>();
    fQuitOnClose = aQuitOnClose;

    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    if (icon == nullptr) icon = LoadIconW(nullptr, IDI_APPLICATION);
    RegisterWindowClass(WizardClass, &TfrmMain::WindowProc, IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                        icon);

    // A fixed-size window: single border, system menu and minimise box only.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT frame{0, 0, fScale(WizardLayout::ClientWidth), fScale(WizardLayout::ClientHeight)};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT desktop{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
    const int left = desktop.left + (desktop.right - desktop.left - width) / 2;
    const int top = desktop.top + (desktop.bottom - desktop.top - height) / 2;
    HWND window = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_APPWINDOW, WizardClass, InitialTitle, style, left, top,
                                  width, height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr) throw std::runtime_error("The wizard window could not be created");
    CreateControls();
    return true;
}

void TfrmMain::Show()
{
    RunHandler([this] { FormShow(); });
    // The thread's message loops hand the wizard its keys.
    SetMessageFilter([this](MSG& aMessage) { return PreTranslateMessage(aMessage); });
    fFiltering = true;
    ShowWindow(fWindow.Get(), SW_SHOW);
    // The focus is shown from the start, not only once a key has been pressed.
    SendMessageW(fWindow.Get(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
    FocusPageStart();
    UpdateWindow(fWindow.Get());
    const std::wstring notice = std::exchange(fStartNotice, std::wstring());
    if (!notice.empty()) fDialogs.ShowMessage(fWindow.Get(), notice);
}

template <typename THandler>
void TfrmMain::RunHandler(THandler&& aHandler)
{
    ++fHandlerDepth;
    try {
        aHandler();
    } catch (const EPayloadDamaged&) {
        // Nothing has been written from the damaged payload; nothing will be.
        fDialogs.ShowError(fWindow.Get(), WizardTexts::InstallerDamaged);
        AbortRequested = true;
        SetWindowTextTo(fControls.btn_Next, WizardTexts::Close);
        Close();
    } catch (const std::exception& error) {
        LogEvent(L"Error: " + Utf8ToWide(error.what()));
        fDialogs.ShowError(fWindow.Get(), Utf8ToWide(error.what()));
    }
    --fHandlerDepth;
    if (fHandlerDepth == 0 && fClosePending && fWindow) {
        fClosePending = false;
        DestroyWindow(fWindow.Get());
    }
}

LRESULT CALLBACK TfrmMain::WindowProc(HWND aWindow, UINT aMessage, WPARAM aWParam, LPARAM aLParam)
{
    if (aMessage == WM_NCCREATE) {
        auto* form = static_cast<TfrmMain*>(reinterpret_cast<CREATESTRUCTW*>(aLParam)->lpCreateParams);
        form->fWindow.Reset(aWindow);
        SetWindowLongPtrW(aWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TfrmMain*>(GetWindowLongPtrW(aWindow, GWLP_USERDATA));
    if (form == nullptr) return DefWindowProcW(aWindow, aMessage, aWParam, aLParam);
    return form->HandleMessage(aMessage, aWParam, aLParam);
}

LRESULT TfrmMain::HandleMessage(UINT aMessage, WPARAM aWParam, LPARAM aLParam)
{
    const HWND window = fWindow.Get();
    switch (aMessage) {
    case WM_COMMAND:
        HandleCommand(LOWORD(aWParam), HIWORD(aWParam));
        return 0;
    case WM_NEXTDLGCTL:
        MoveFocus(aWParam, aLParam);
        return 0;
    case WM_ACTIVATE:
        // Activated while minimized: no control to focus until it is restored.
        if (LOWORD(aWParam) != WA_INACTIVE && HIWORD(aWParam) != 0)
            return DefWindowProcW(window, aMessage, aWParam, aLParam);
        KeepFocusAcrossActivation(LOWORD(aWParam) != WA_INACTIVE);
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        // Labels and check boxes sit on the white pages.
        const HDC dc = reinterpret_cast<HDC>(aWParam);
        SetBkColor(dc, RGB(255, 255, 255));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(fPageBrush.Get());
    }
    case WM_PAINT: {
        TPaintScope paint(window);
        PaintButtonStrip(paint.Dc());
        return 0;
    }
    case WM_CLOSE:
        RunHandler([this] { Close(); });
        return 0;
    case WM_DESTROY:
        FormClose();
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        fWindow.Release();
        return DefWindowProcW(window, aMessage, aWParam, aLParam);
    default:
        return DefWindowProcW(window, aMessage, aWParam, aLParam);
    }
}

void TfrmMain::HandleCommand(int aId, int aNotification)
{
    // The push buttons tell of the focus (BS_NOTIFY), for the default button.
    if (aNotification == BN_SETFOCUS || aNotification == BN_KILLFOCUS) {
        const HWND button = aId == idNext ? fControls.btn_Next
                            : aId == idBack ? fControls.btn_Back
                            : aId == idCancel ? fControls.btn_Cancel
                            : aId == idDiredt1Browse ? fControls.Diredt1Browse
                                                     : nullptr;
        if (button != nullptr) UpdateDefaultButton(aNotification == BN_KILLFOCUS ? button : nullptr);
        return;
    }
    switch (aId) {
    case idNext:
        if (aNotification == BN_CLICKED) RunHandler([this] { btn_NextClick(); });
        break;
    case idBack:
        if (aNotification == BN_CLICKED) RunHandler([this] { btn_BackClick(); });
        break;
    case idCancel:
        if (aNotification == BN_CLICKED) RunHandler([this] { btn_CancelClick(); });
        break;
    case idChkLic:
        if (aNotification == BN_CLICKED) RunHandler([this] { chk_licClick(); });
        break;
    case idDiredt1:
        // Leaving the field means moving to another control of the wizard; a
        // switch to another program is no exit, and the field keeps its focus for the return.
        // Leaving the field for its own browse button is not leaving it: the
        // folder the dialog brings is checked instead of a half-typed one.
        if (aNotification == EN_KILLFOCUS && GetFocus() != nullptr && IsChild(fWindow.Get(), GetFocus()) &&
            GetFocus() != fControls.Diredt1Browse)
            RunHandler([this] { Diredt1Exit(); });
        break;
    case idDiredt1Browse:
        if (aNotification == BN_CLICKED) RunHandler([this] { Diredt1BrowseClick(); });
        break;
    default:
        break;
    }
}

void TfrmMain::PaintButtonStrip(HDC aDc) const
{
    // A thin etched line between the page area and the buttons.
    RECT client;
    GetClientRect(fWindow.Get(), &client);
    RECT line{fScale(WizardLayout::PanelWidth), fScale(WizardLayout::PageAreaBottom), client.right,
              fScale(WizardLayout::PageAreaBottom) + 2};
    DrawEdge(aDc, &line, EDGE_ETCHED, BF_TOP);
}
