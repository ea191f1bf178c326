#include "FolderSnapshot.h"

#include "FileBytes.h"
#include "platform/TextConv.h"

#include <algorithm>
#include <vector>

namespace test_support {

namespace {

std::wstring Upper(std::wstring aText)
{
    CharUpperBuffW(aText.data(), static_cast<DWORD>(aText.size()));
    return aText;
}

void Walk(const std::wstring& aRoot, const std::wstring& aRelative, const std::vector<std::wstring>& aSkip,
          TFolderSnapshot& aSnapshot)
{
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((aRoot + aRelative + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring relative = aRelative + name;
        TFileState state;
        state.Attributes = found.dwFileAttributes;
        state.Folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (state.Folder) {
            const std::wstring key = Upper(relative + L"\\");
            if (std::find(aSkip.begin(), aSkip.end(), key) != aSkip.end()) continue;
            state.Attributes = 0;  // a folder's own attributes change with what is put in it on some systems
            aSnapshot[key] = state;
            Walk(aRoot, relative + L"\\", aSkip, aSnapshot);
        } else {
            if (std::find(aSkip.begin(), aSkip.end(), Upper(relative)) != aSkip.end()) continue;
            state.Bytes = ReadFileBytes(aRoot + relative);
            state.WriteTime = (ULONGLONG(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
            aSnapshot[Upper(relative)] = state;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

TFolderSnapshot SnapshotFolder(const std::wstring& aFolder, const std::vector<std::wstring>& aSkip)
{
    TFolderSnapshot snapshot;
    Walk(aFolder, L"", aSkip, snapshot);
    return snapshot;
}

std::string DescribeDifferences(const TFolderSnapshot& aBefore, const TFolderSnapshot& aAfter)
{
    std::string text;
    for (const auto& [path, state] : aBefore) {
        const auto now = aAfter.find(path);
        if (now == aAfter.end())
            text += "gone: " + WideToUtf8(path) + "\n";
        else if (!(now->second == state))
            text += "changed: " + WideToUtf8(path) + (now->second.Bytes != state.Bytes ? " (bytes)" : "") +
                    (now->second.Attributes != state.Attributes ? " (attributes)" : "") +
                    (now->second.WriteTime != state.WriteTime ? " (time)" : "") + "\n";
    }
    for (const auto& [path, state] : aAfter)
        if (aBefore.find(path) == aBefore.end()) text += "new: " + WideToUtf8(path) + "\n";
    return text;
}

}  // namespace test_support
