#pragma once
#include <string>

// Makes sure the folder exists, creating missing parents too. A failure is not
// reported here; it shows when a file cannot be written there.
void PrepareFolder(const std::wstring& aPath);

// Deletes every file directly inside aFolder whose name matches aMask (no
// descent into subfolders) and returns how many were deleted; files that cannot
// be deleted stay uncounted. Window messages run between the deletions. The
// folder becomes the current folder; a missing folder gives 0, and so does a
// folder that is a link: nothing is deleted through it.
int ClearFolder(const std::wstring& aFolder, const std::wstring& aMask);

// Makes aPath a real folder for the installer's own files under the staging
// folder: a link (junction or symbolic link) found there, which a user may
// have made beforehand, is removed, never followed, and a folder made in its
// place. Raises EOSError naming the folder when a link stays there; other
// failures are not reported here.
void PrepareStagingFolder(const std::wstring& aPath);
