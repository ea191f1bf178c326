#include "engine/DesktopShortcuts.h"

#include "Keltrix.Vcl.Utils/OtherUtils.h"
#include "engine/ProductFacts.h"
#include "engine/PathText.h"
#include "platform/Files.h"
#include "platform/ShellLink.h"

#include <array>

namespace {

constexpr const wchar_t* kShellFoldersKey = L"Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Names the product suite's shortcuts had or have; both desktops lose them.
constexpr std::array<const wchar_t*, 4> kOldProductShortcuts = {
    L"Харвекс, V2.lnk", L"Мелдор, V2.lnk", L"Сорвента, V2.lnk", L"Сорвента.lnk"};
constexpr const wchar_t* kTemplatesShortcut = L"Тарвис шаблоны.lnk";
constexpr const wchar_t* kRemoteAccessShortcut = L"Удаленный доступ.lnk";
constexpr const wchar_t* kProductShortcut = L"Сорвента.lnk";

std::wstring DesktopFolder(HKEY aRoot, const wchar_t* aValueName)
{
    const std::wstring folder = OtherUtils::RegGetString(aRoot, kShellFoldersKey, aValueName, false);
    return folder.empty() ? folder : WithTrailingBackslash(folder);
}

void DeleteShortcuts(const std::wstring& aDesktop)
{
    for (const wchar_t* name : kOldProductShortcuts) DeleteFileAt(aDesktop + name);
}

void WriteShortcut(const std::wstring& aTarget, const std::wstring& aWorkingFolder, const std::wstring& aLinkFile,
                   std::vector<std::wstring>& aUnsaved)
{
    if (!CreateShellLinkFile(aTarget, L"", aWorkingFolder, aLinkFile)) aUnsaved.push_back(aLinkFile);
}

}  // namespace

TDesktopFolders ReadDesktopFolders()
{
    return TDesktopFolders{DesktopFolder(HKEY_LOCAL_MACHINE, L"Common Desktop"),
                           DesktopFolder(HKEY_CURRENT_USER, L"Desktop")};
}

std::vector<std::wstring> ReplaceDesktopShortcuts(const std::wstring& aInstallFolder, const TDesktopFolders& aDesktops)
{
    // The product folder without its trailing backslash; targets are built from it.
    std::wstring product = aInstallFolder + Product::FolderName;
    product.pop_back();
    const std::wstring templates = product + L"\\WordDoc\\Shablons";

    std::vector<std::wstring> unsaved;
    if (const std::wstring& all = aDesktops.AllUsers; !all.empty()) {
        DeleteShortcuts(all);
        DeleteFileAt(all + kTemplatesShortcut);
        WriteShortcut(templates, templates + L"\\", all + kTemplatesShortcut, unsaved);
        DeleteFileAt(all + kRemoteAccessShortcut);
        WriteShortcut(product + L"\\" + Product::RemoteAssistantExe, product, all + kRemoteAccessShortcut, unsaved);
    }
    if (const std::wstring& user = aDesktops.CurrentUser; !user.empty()) {
        DeleteShortcuts(user);
        WriteShortcut(product + L"\\" + Product::ExeName, product, user + kProductShortcut, unsaved);
    }
    return unsaved;
}

std::vector<std::wstring> RemoveDesktopShortcuts(const TDesktopFolders& aDesktops)
{
    std::vector<std::wstring> links;
    if (!aDesktops.AllUsers.empty()) {
        links.push_back(aDesktops.AllUsers + kTemplatesShortcut);
        links.push_back(aDesktops.AllUsers + kRemoteAccessShortcut);
    }
    if (!aDesktops.CurrentUser.empty()) links.push_back(aDesktops.CurrentUser + kProductShortcut);
    std::vector<std::wstring> kept;
    for (const std::wstring& link : links) {
        const uint32_t error = DeleteFileAt(link);
        if (error != 0 && FileExists(link)) kept.push_back(link);
    }
    return kept;
}
