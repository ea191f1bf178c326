#pragma once
#include "platform/Files.h"
#include "platform/WinError.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Files and folders through Win32: the calls of the file and folder utilities
// beyond those of platform/Files.h.

// A file could not be created, opened, read or written.
class EInOutError : public EOSError {
public:
    using EOSError::EOSError;
};

inline bool IsFolder(const TFolderEntry& aEntry) { return (aEntry.Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// A subfolder to walk into: not a link, which may lead back up the tree.
inline bool IsSubfolderToWalk(const TFolderEntry& aEntry)
{
    return IsFolder(aEntry) && (aEntry.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// Creates the folder aPath (its parent must exist); true when it exists afterwards.
bool CreateOneFolder(const std::wstring& aPath);

// Opens aPath for reading, creating it empty when missing, and closes it again.
// Raises EInOutError.
void EnsureFileExists(const std::wstring& aPath);

// Appends aBytes at the end of the existing file aPath. Raises EInOutError.
void AppendToFile(const std::wstring& aPath, const std::string& aBytes);

// The last aCount bytes of aPath. Raises EInOutError when the file cannot be
// read or is shorter than aCount bytes.
std::string ReadFileTail(const std::wstring& aPath, size_t aCount);

// Deletes the file aPath. Raises EOSError.
void DeleteOneFile(const std::wstring& aPath);

// Copies aSource to aTarget; with aFailIfExists an existing target is an error.
// Raises EOSError.
void CopyOneFile(const std::wstring& aSource, const std::wstring& aTarget, bool aFailIfExists);

// Bytes free to the caller and bytes in all on the volume of aRoot.
struct TDiskSpace {
    int64_t freeToCaller = 0;
    int64_t total = 0;
};
std::optional<TDiskSpace> DiskSpace(const std::wstring& aRoot);
