#pragma once
#include <string>
#include <vector>

// The desktop shortcuts of the product suite: the installation deletes the old
// names and writes the current three anew.

// The two desktop folders, each with a trailing backslash, or empty when it could
// not be read; an empty one is skipped, never replaced by the root of a drive.
struct TDesktopFolders {
    std::wstring AllUsers;
    std::wstring CurrentUser;
};

// From the "Shell Folders" key: "Common Desktop" of the machine, "Desktop" of the user.
TDesktopFolders ReadDesktopFolders();

// On the all-users desktop: deletes the old product shortcuts and the templates
// shortcut, writes the templates shortcut, deletes and writes the remote-access
// shortcut. On the user's desktop: deletes the old product shortcuts and writes
// the product's. aInstallFolder ends with a backslash. Returns the link files that
// could not be saved. A failure of the ShellLink object raises.
std::vector<std::wstring> ReplaceDesktopShortcuts(const std::wstring& aInstallFolder, const TDesktopFolders& aDesktops);

// The uninstallation: deletes the three shortcuts the installation writes (the
// templates and remote-access shortcuts of the all-users desktop, the product's
// of the user's). Returns the link files that were there and could not be deleted.
std::vector<std::wstring> RemoveDesktopShortcuts(const TDesktopFolders& aDesktops);
