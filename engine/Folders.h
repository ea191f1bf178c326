#pragma once
#include <string>

// Makes sure the folder exists, creating missing parents too. A failure is not
// reported here; it shows when a file cannot be written there.
void PrepareFolder(const std::wstring& aPath);

// Deletes every file directly inside aFolder whose name matches aMask (no
// descent into subfolders) and returns how many were deleted; files that cannot
// be deleted stay uncounted. Window messages run between the deletions. The
// folder becomes the current folder; a missing folder gives 0.
int ClearFolder(const std::wstring& aFolder, const std::wstring& aMask);
