#include "installer/Dialogs.h"
#include "platform/ComRef.h"

#include <shobjidl.h>

#include <vector>

namespace {

// The boxes carry the wizard's title, or the program's name before it has one.
std::wstring BoxCaption(HWND aOwner)
{
    if (aOwner != nullptr) {
        const int length = GetWindowTextLengthW(aOwner);
        if (length > 0) {
            std::vector<wchar_t> text(length + 1);
            GetWindowTextW(aOwner, text.data(), length + 1);
            return text.data();
        }
    }
    return L"Install";
}

// Frees a text the shell allocated for us.
class TShellText {
public:
    TShellText() = default;
    TShellText(const TShellText&) = delete;
    TShellText& operator=(const TShellText&) = delete;
    ~TShellText() { CoTaskMemFree(fText); }
    PWSTR* Out() { return &fText; }
    const wchar_t* Get() const { return fText; }

private:
    PWSTR fText = nullptr;
};

}  // namespace

void TSystemDialogs::ShowMessage(HWND aOwner, const std::wstring& aText)
{
    MessageBoxW(aOwner, aText.c_str(), BoxCaption(aOwner).c_str(), MB_OK);
}

bool TSystemDialogs::Confirm(HWND aOwner, const std::wstring& aText)
{
    return MessageBoxW(aOwner, aText.c_str(), BoxCaption(aOwner).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) != IDNO;
}

std::optional<std::wstring> TSystemDialogs::ChooseFolder(HWND aOwner, const std::wstring& aStartFolder)
{
    TComRef<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                dialog.OutVoid())))
        return std::nullopt;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    if (!aStartFolder.empty()) {
        TComRef<IShellItem> start;
        if (SUCCEEDED(SHCreateItemFromParsingName(aStartFolder.c_str(), nullptr, IID_IShellItem,
                                                  start.OutVoid())))
            dialog->SetFolder(start.Get());
    }
    if (FAILED(dialog->Show(aOwner))) return std::nullopt;
    TComRef<IShellItem> picked;
    if (FAILED(dialog->GetResult(picked.Out()))) return std::nullopt;
    TShellText path;
    if (FAILED(picked->GetDisplayName(SIGDN_FILESYSPATH, path.Out())) || path.Get() == nullptr)
        return std::nullopt;
    return std::wstring(path.Get());
}

void TSystemDialogs::ShowError(HWND aOwner, const std::wstring& aText)
{
    MessageBoxW(aOwner, aText.c_str(), BoxCaption(aOwner).c_str(), MB_OK | MB_ICONERROR);
}
