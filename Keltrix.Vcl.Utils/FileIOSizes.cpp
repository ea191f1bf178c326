#include "Keltrix.Vcl.Utils/FileIOUtils.h"

#include "Keltrix.Vcl.Utils/FolderText.h"
#include "Keltrix.Vcl.Utils/FormatSettings.h"
#include "Keltrix.Vcl.Utils/SizeText.h"
#include "platform/FileSystem.h"

namespace {
std::wstring SizeForUser(int64_t aBytes) { return SizeText(aBytes, SystemFormatSettings(), DefaultFormatSettings()); }
}

int64_t FileIOUtils::GetFileSizeInt64(const std::wstring& aFilePath)
{
    if (!SetCurrentFolder(FolderOf(aFilePath))) return 0;
    const std::vector<TFolderEntry> entries = ListFolderEntries(aFilePath);
    return entries.empty() ? 0 : static_cast<int64_t>(entries.back().Size);
}

std::wstring FileIOUtils::GetFileSize(const std::wstring& aFilePath) { return SizeForUser(GetFileSizeInt64(aFilePath)); }

int64_t FileIOUtils::GetDirSizeInt64(const std::wstring& aDirPath, bool HaveSubDir)
{
    const std::wstring folder = AddSlash(aDirPath);
    int64_t total = 0;
    for (const TFolderEntry& entry : ListFolderEntries(folder + L"*.*")) {
        total += static_cast<int64_t>(entry.Size);
        if (HaveSubDir && IsSubfolderToWalk(entry)) total += GetDirSizeInt64(folder + entry.Name, true);
    }
    return total;
}

std::wstring FileIOUtils::GetDirSize(const std::wstring& aDirPath, bool HaveSubDir)
{
    return SizeForUser(GetDirSizeInt64(aDirPath, HaveSubDir));
}

std::wstring FileIOUtils::GetSpecialDirSize(std::vector<std::wstring> aFileNameList)
{
    int64_t total = 0;
    for (const std::wstring& name : aFileNameList) total += GetFileSizeInt64(name);
    return SizeForUser(total);
}

bool FileIOUtils::GetDiskSize(wchar_t aDrive, int64_t& aFreeSize, int64_t& aTotalSize)
{
    aFreeSize = -1;
    aTotalSize = -1;
    const std::wstring root = std::wstring(1, aDrive) + L":\\";
    const std::wstring previous = CurrentFolder();
    if (!SetCurrentFolder(root)) return false;
    const auto space = DiskSpace(root);
    SetCurrentFolder(previous);
    if (!space) return false;
    aFreeSize = space->freeToCaller;
    aTotalSize = space->total;
    return true;
}
