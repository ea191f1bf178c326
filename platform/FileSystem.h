#pragma once
#include "platform/WinError.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Files and folders through Win32: the calls of the file and folder utilities.

// A file could not be created, opened, read or written.
class EInOutError : public EOSError {
public:
    using EOSError::EOSError;
};

// One entry of a folder listing.
struct TFolderEntry {
    std::wstring name;
    DWORD attributes = 0;
    uint64_t size = 0;

    bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    bool IsDotEntry() const { return name == L"." || name == L".."; }
    // A subfolder to walk into: not "." or "..", and not a link, which may
    // lead back up the tree.
    bool IsSubfolderToWalk() const
    {
        return IsFolder() && !IsDotEntry() && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    }
};

// Makes aFolder the process's current folder; false when it cannot.
bool SetCurrentFolder(const std::wstring& aFolder);
std::wstring CurrentFolder();

// The entries matching aPattern (a path whose last part may hold wildcards), of
// every attribute, in the platform's order; empty when nothing matches.
std::vector<TFolderEntry> FindEntries(const std::wstring& aPattern);

// True when aPath names a file (not a folder); links are followed to their target.
bool FileExists(const std::wstring& aPath);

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
