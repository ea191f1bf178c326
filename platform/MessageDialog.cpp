#include "platform/MessageDialog.h"

#include "platform/WinError.h"

#include <windows.h>

#include <algorithm>

namespace {
struct TButtonFacts {
    const wchar_t* caption;
    int32_t result;
};

TButtonFacts FactsOf(TMsgDlgBtn aButton)
{
    switch (aButton) {
    case TMsgDlgBtn::mbYes: return {L"&Yes", mrYes};
    case TMsgDlgBtn::mbNo: return {L"&No", mrNo};
    case TMsgDlgBtn::mbOK: return {L"OK", mrOk};
    case TMsgDlgBtn::mbCancel: return {L"Cancel", mrCancel};
    case TMsgDlgBtn::mbAbort: return {L"&Abort", mrAbort};
    case TMsgDlgBtn::mbRetry: return {L"&Retry", mrRetry};
    case TMsgDlgBtn::mbIgnore: return {L"&Ignore", mrIgnore};
    case TMsgDlgBtn::mbAll: return {L"&All", mrAll};
    case TMsgDlgBtn::mbNoToAll: return {L"N&o to All", mrNoToAll};
    case TMsgDlgBtn::mbYesToAll: return {L"Yes to &All", mrYesToAll};
    case TMsgDlgBtn::mbHelp: return {L"&Help", mrHelp};
    case TMsgDlgBtn::mbClose: return {L"&Close", mrClose};
    }
    return {L"", mrNone};
}

std::wstring ProgramTitle()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path);
    name = name.substr(name.find_last_of(L"\\/") + 1);
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::wstring CaptionOf(TMsgDlgType aType)
{
    switch (aType) {
    case TMsgDlgType::mtWarning: return L"Warning";
    case TMsgDlgType::mtError: return L"Error";
    case TMsgDlgType::mtInformation: return L"Information";
    case TMsgDlgType::mtConfirmation: return L"Confirm";
    case TMsgDlgType::mtCustom: break;
    }
    return ProgramTitle();
}

const wchar_t* IconOf(TMsgDlgType aType)
{
    switch (aType) {
    case TMsgDlgType::mtWarning: return IDI_WARNING;
    case TMsgDlgType::mtError: return IDI_ERROR;
    case TMsgDlgType::mtInformation: return IDI_INFORMATION;
    case TMsgDlgType::mtConfirmation: return IDI_QUESTION;
    case TMsgDlgType::mtCustom: break;
    }
    return nullptr;
}

struct TDialogState {
    const std::wstring* message;
    TMsgDlgType type;
    const std::vector<TDialogButton>* buttons;
    int32_t defaultResult = mrNone;
    int32_t escapeResult = mrNone;
};

bool Has(const std::vector<TDialogButton>& aButtons, TMsgDlgBtn aKind)
{
    return std::any_of(aButtons.begin(), aButtons.end(), [&](const TDialogButton& b) { return b.kind == aKind; });
}

int DialogUnitsX(HWND aDialog, int aUnits)
{
    RECT rect{0, 0, aUnits, 0};
    MapDialogRect(aDialog, &rect);
    return rect.right;
}

int DialogUnitsY(HWND aDialog, int aUnits)
{
    RECT rect{0, 0, 0, aUnits};
    MapDialogRect(aDialog, &rect);
    return rect.bottom;
}

HWND AddChild(HWND aDialog, const wchar_t* aClass, const std::wstring& aText, DWORD aStyle, int aId, HFONT aFont)
{
    HWND child = CreateWindowExW(0, aClass, aText.c_str(), WS_CHILD | WS_VISIBLE | aStyle, 0, 0, 0, 0, aDialog,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(aId)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(aFont), FALSE);
    return child;
}

SIZE TextSize(HWND aDialog, HFONT aFont, const std::wstring& aText, int aMaxWidth, UINT aFlags)
{
    HDC dc = GetDC(aDialog);
    HGDIOBJ old = SelectObject(dc, aFont);
    RECT rect{0, 0, aMaxWidth, 0};
    DrawTextW(dc, aText.c_str(), static_cast<int>(aText.size()), &rect, DT_CALCRECT | aFlags);
    SelectObject(dc, old);
    ReleaseDC(aDialog, dc);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// Creates the controls (icon, message, buttons, in that order) and lays them out.
void BuildDialog(HWND aDialog, TDialogState& aState)
{
    SetWindowTextW(aDialog, CaptionOf(aState.type).c_str());
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(aDialog, WM_GETFONT, 0, 0));
    const int margin = DialogUnitsX(aDialog, 8);
    const int gap = DialogUnitsY(aDialog, 8);
    int left = margin;
    int iconHeight = 0;
    if (const wchar_t* iconName = IconOf(aState.type)) {
        HWND icon = AddChild(aDialog, L"STATIC", L"", SS_ICON, -1, font);
        SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, iconName)), 0);
        const int side = GetSystemMetrics(SM_CXICON);
        MoveWindow(icon, margin, margin, side, side, FALSE);
        left += side + margin;
        iconHeight = side;
    }
    const SIZE text = TextSize(aDialog, font, *aState.message, GetSystemMetrics(SM_CXSCREEN) / 2, DT_WORDBREAK | DT_NOPREFIX);
    HWND label = AddChild(aDialog, L"STATIC", *aState.message, SS_LEFT | SS_NOPREFIX, -1, font);
    MoveWindow(label, left, margin, text.cx, text.cy, FALSE);

    const int buttonHeight = DialogUnitsY(aDialog, 14);
    const int buttonSpacing = DialogUnitsX(aDialog, 4);
    int buttonWidth = DialogUnitsX(aDialog, 50);
    for (const TDialogButton& button : *aState.buttons)
        buttonWidth = std::max<int>(buttonWidth, TextSize(aDialog, font, button.caption, 0, DT_SINGLELINE).cx + DialogUnitsX(aDialog, 12));
    const int count = static_cast<int>(aState.buttons->size());
    const int rowWidth = count * buttonWidth + std::max(0, count - 1) * buttonSpacing;
    const int clientWidth = std::max<int>(left + text.cx + margin, rowWidth + 2 * margin);
    const int buttonTop = margin + std::max<int>(iconHeight, text.cy) + gap;
    int x = (clientWidth - rowWidth) / 2;
    HWND defaultButton = nullptr;
    for (const TDialogButton& button : *aState.buttons) {
        const int32_t result = FactsOf(button.kind).result;
        const bool isDefault = result == aState.defaultResult;
        HWND control = AddChild(aDialog, L"BUTTON", button.caption, WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), result, font);
        MoveWindow(control, x, buttonTop, buttonWidth, buttonHeight, FALSE);
        if (isDefault) defaultButton = control;
        x += buttonWidth + buttonSpacing;
    }
    RECT frame{0, 0, clientWidth, buttonTop + buttonHeight + margin};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(aDialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(aDialog, GWL_EXSTYLE)));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(aDialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                 width, height, SWP_NOZORDER);
    if (defaultButton != nullptr) {
        SendMessageW(aDialog, DM_SETDEFID, static_cast<WPARAM>(aState.defaultResult), 0);
        SetFocus(defaultButton);
    }
}

INT_PTR CALLBACK DialogProc(HWND aDialog, UINT aMessage, WPARAM aWParam, LPARAM aLParam)
{
    auto* state = reinterpret_cast<TDialogState*>(GetWindowLongPtrW(aDialog, DWLP_USER));
    switch (aMessage) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(aDialog, DWLP_USER, aLParam);
        BuildDialog(aDialog, *reinterpret_cast<TDialogState*>(aLParam));
        return FALSE;  // the focus is set already
    case WM_CLOSE:
        EndDialog(aDialog, mrCancel);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(aWParam);
        if (state == nullptr || HIWORD(aWParam) != BN_CLICKED) return FALSE;
        const bool fromButton = aLParam != 0 && GetDlgCtrlID(reinterpret_cast<HWND>(aLParam)) == id;
        if (!fromButton) {
            // Escape (or Enter) from the dialog manager rather than from one of the buttons.
            if (id == IDCANCEL && state->escapeResult != mrNone) EndDialog(aDialog, state->escapeResult);
            if (id == IDOK && state->defaultResult != mrNone) EndDialog(aDialog, state->defaultResult);
            return TRUE;
        }
        if (id != mrHelp) EndDialog(aDialog, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// An empty dialog template; the controls are made when the dialog starts.
std::vector<WORD> EmptyTemplate()
{
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
    header->style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    header->cdit = 0;
    words.push_back(0);  // no menu
    words.push_back(0);  // the standard dialog class
    words.push_back(0);  // no title yet
    words.push_back(8);  // font size in points
    for (const wchar_t* c = L"MS Shell Dlg"; ; ++c) {
        words.push_back(static_cast<WORD>(*c));
        if (*c == L'\0') break;
    }
    return words;
}
}

std::wstring StandardButtonCaption(TMsgDlgBtn aButton) { return FactsOf(aButton).caption; }

int32_t ShowMessageDialog(const std::wstring& aMessage, TMsgDlgType aType, const std::vector<TDialogButton>& aButtons)
{
    TDialogState state{&aMessage, aType, &aButtons};
    if (Has(aButtons, TMsgDlgBtn::mbOK)) state.defaultResult = mrOk;
    else if (Has(aButtons, TMsgDlgBtn::mbYes)) state.defaultResult = mrYes;
    else if (!aButtons.empty()) state.defaultResult = FactsOf(aButtons.front().kind).result;
    if (Has(aButtons, TMsgDlgBtn::mbCancel)) state.escapeResult = mrCancel;
    else if (Has(aButtons, TMsgDlgBtn::mbNo)) state.escapeResult = mrNo;
    else if (Has(aButtons, TMsgDlgBtn::mbOK)) state.escapeResult = mrOk;
    if (state.defaultResult == mrHelp) state.defaultResult = mrNone;

    const std::vector<WORD> dialogTemplate = EmptyTemplate();
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                                                   GetActiveWindow(), DialogProc, reinterpret_cast<LPARAM>(&state));
    if (result == -1) throw EOSError(L"Cannot show the message dialog", GetLastError());
    return static_cast<int32_t>(result);
}
