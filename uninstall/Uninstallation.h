#pragma once
#include <string>
#include <vector>

// Removes what an installation put into aProductFolder's install folder: the
// files its manifest places (the user's data, ReadOnly rows, only with
// aPurge), the installer's own files in the product folder but the running
// uninstaller, the staging folder, the desktop shortcuts; then, when every
// file went, the "Apps & Features" entry and the product key; last the folders
// that are empty now. Every step goes into the log. Returns the files that
// could not be deleted.
std::vector<std::wstring> RemoveInstallation(const std::wstring& aProductFolder, bool aPurge);

// Removes the folders from aFolder up to aStopFolder (both ending with a
// backslash, aStopFolder included) while they are empty.
void RemoveEmptyFoldersUpTo(const std::wstring& aFolder, const std::wstring& aStopFolder);

// The folder that holds aFolder (both ending with a backslash).
std::wstring ParentFolder(const std::wstring& aFolder);
