/*
 * Removes an installation in a fixed order. It deletes the manifest's files, keeping the running
 * uninstaller and, without purge, the user's data, and notes each file's folder. It then deletes
 * the whole staging tree and the desktop shortcuts. Only if nothing failed does it delete the
 * "Apps & Features" entry, the product registry key and the maker key once that key is empty.
 * Last, it removes emptied folders, deepest first, up to the install folder, and returns every
 * path it could not delete.
 */
#include "uninstall/Uninstallation.h"

#include "Keltrix.Updater/UpdaterUtils.h"
#include "engine/AppsAndFeatures.h"
#include "engine/DesktopShortcuts.h"
#include "engine/InstallLog.h"
#include "engine/InstalledFiles.h"
#include "engine/PathText.h"
#include "engine/ProductFacts.h"
#include "engine/TextCase.h"
#include "platform/FileRemoval.h"
#include "platform/FolderLinks.h"
#include "platform/FileSystem.h"
#include "platform/RegistryTree.h"
#include "platform/WinError.h"

#include <algorithm>
#include <set>

namespace {

// A missing file or path counts as already gone, so the caller neither logs it as failed nor
// returns it.
bool IsAbsent(uint32_t aError)
{
    return aError == ERROR_FILE_NOT_FOUND || aError == ERROR_PATH_NOT_FOUND;
}

// The length check comes first, so a text shorter than aStart never matches. For example, "C:\A\"
// does not start with "C:\A\B\".
bool StartsWithIgnoringCase(const std::wstring& aText, const std::wstring& aStart)
{
    return aText.size() >= aStart.size() && EqualIgnoringCase(std::wstring_view(aText).substr(0, aStart.size()), aStart);
}

std::wstring ErrorText(uint32_t aError)
{
    return SystemErrorMessage(aError) + L" (Windows error " + std::to_wstring(aError) + L")";
}

// The staging folder is the installer's own scratch space: it goes whole.
void RemoveTree(const std::wstring& aFolder, std::vector<std::wstring>& aNotRemoved)
{
    // Lists aFolder + "*", so aFolder must end with a backslash. Subfolders are emptied first, so
    // aFolder can be empty by the time it is removed. Delete failures are collected, but a failed
    // folder removal is not.
    for (const TFolderEntry& entry : ListFolderEntries(aFolder + L"*")) {
        const std::wstring path = aFolder + entry.Name;
        if (IsSubfolderToWalk(entry)) {
            RemoveTree(path + L"\\", aNotRemoved);
        } else if (!IsFolder(entry)) {
            if (const uint32_t error = DeleteFileEvenReadOnly(path)) {
                LogEvent(L"Not removed " + path + L": " + ErrorText(error));
                aNotRemoved.push_back(path);
            }
        }
    }
    RemoveEmptyFolder(aFolder);
}

}  // namespace

std::wstring ParentFolder(const std::wstring& aFolder)
{
    std::wstring folder = aFolder;
    // Drops one trailing backslash so that FolderOf returns the folder that holds aFolder rather
    // than aFolder itself.
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return FolderOf(folder);
}

void RemoveEmptyFoldersUpTo(const std::wstring& aFolder, const std::wstring& aStopFolder)
{
    // Climbs while the folder still lies under aStopFolder. The first folder that is not empty, or
    // cannot be removed, ends the climb, because its parents still hold it.
    for (std::wstring folder = aFolder; StartsWithIgnoringCase(folder, aStopFolder); folder = ParentFolder(folder)) {
        if (RemoveEmptyFolder(folder) != 0) return;
        LogEvent(L"Removed folder " + folder);
        // An equal length after the prefix match means this was aStopFolder itself, the highest
        // folder allowed.
        if (folder.size() == aStopFolder.size()) return;
    }
}

std::vector<std::wstring> RemoveInstallation(const std::wstring& aProductFolder, bool aPurge)
{
    // Manifest paths are relative to the folder that holds the product folder, not to the product
    // folder.
    const std::wstring installFolder = ParentFolder(aProductFolder);
    const std::wstring uninstaller = aProductFolder + Product::UninstallerExe;
    std::vector<std::wstring> notRemoved;
    std::set<std::wstring> folders;
    const TLogBurst logBurst;  // a line per file

    for (const TInstalledFile& file : InstalledProductFiles(installFolder)) {
        if (EqualIgnoringCase(file.Path, uninstaller)) continue;  // the running program's file goes last
        if (file.UserData && !aPurge) {
            LogEvent(L"Kept (the user's data) " + file.Path);
            continue;
        }
        const uint32_t error = DeleteFileEvenReadOnly(file.Path);
        if (error == 0) {
            LogEvent(L"Removed " + file.Path);
        } else if (!IsAbsent(error)) {
            LogEvent(L"Not removed " + file.Path + L": " + ErrorText(error));
            notRemoved.push_back(file.Path);
        }
        // The folder is recorded even if the delete failed or the file was absent. Later passes
        // remove it only if it is empty.
        folders.insert(FolderOf(file.Path));
    }
    RemoveTree(installFolder + Product::StagingSubfolder, notRemoved);

    const TDesktopFolders desktops = ReadDesktopFolders();
    for (const std::wstring& link : RemoveDesktopShortcuts(desktops)) {
        LogEvent(L"Shortcut not removed: " + link);
        notRemoved.push_back(link);
    }
    LogEvent(L"Desktop shortcuts removed from " + (desktops.AllUsers.empty() ? L"(no all-users desktop)" : desktops.AllUsers) +
             L" and " + (desktops.CurrentUser.empty() ? L"(no user's desktop)" : desktops.CurrentUser));

    // Staging and shortcut failures count here too, so any leftover keeps the registry entries for
    // a retry.
    if (notRemoved.empty()) {
        const uint32_t entry = RemoveUninstallEntry();
        LogEvent(entry == 0 ? L"\"Apps & Features\" entry removed"
                            : L"\"Apps & Features\" entry not removed: " + ErrorText(entry));
        const uint32_t key = DeleteRegistryTree(HKEY_CURRENT_USER, UpdaterUtils::kProductKeyPath);
        LogEvent(key == 0 ? std::wstring(L"Product key removed: HKEY_CURRENT_USER\\") + UpdaterUtils::kProductKeyPath
                          : L"Product key not removed: " + ErrorText(key));
        // The result is ignored: the maker key simply stays if other products still use it.
        DeleteRegistryKeyIfEmpty(HKEY_CURRENT_USER, Product::MakerKey);
    } else {
        LogEvent(L"Files remain: the \"Apps & Features\" entry and the product key stay for another try");
    }

    // Deepest first, so that a folder emptied by its subfolder's removal goes too.
    std::vector<std::wstring> ordered(folders.begin(), folders.end());
    // A longer path comes first. For example, "C:\I\P\sub\" (11 characters) is handled before
    // "C:\I\P\" (7), so the parent may already be empty when its turn comes.
    std::sort(ordered.begin(), ordered.end(),
              [](const std::wstring& a, const std::wstring& b) { return a.size() > b.size(); });
    // Each climb may reach and remove installFolder once nothing is left in it.
    for (const std::wstring& folder : ordered) RemoveEmptyFoldersUpTo(folder, installFolder);
    return notRemoved;
}
