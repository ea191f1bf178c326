#pragma once
// Everything under a folder as a user would miss it: every file's bytes,
// attributes and modification time, and every folder, by relative path
// (upper case, so a comparison ignores letter case as the platform does).
#include <windows.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace test_support {

struct TFileState {
    bool Folder = false;
    std::string Bytes;
    DWORD Attributes = 0;
    ULONGLONG WriteTime = 0;
    bool operator==(const TFileState&) const = default;
};

using TFolderSnapshot = std::map<std::wstring, TFileState>;

// aFolder ends with a backslash; subfolders named in aSkip (relative, upper
// case, with a trailing backslash) are left out with everything in them, and
// so are files named there (relative, upper case).
TFolderSnapshot SnapshotFolder(const std::wstring& aFolder, const std::vector<std::wstring>& aSkip = {});

// The differences between two snapshots, one line each, for a failure message.
std::string DescribeDifferences(const TFolderSnapshot& aBefore, const TFolderSnapshot& aAfter);

}  // namespace test_support
