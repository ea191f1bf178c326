#include "engine/Folders.h"

#include "engine/PathText.h"
#include "platform/Files.h"
#include "platform/FolderLinks.h"
#include "platform/MessagePump.h"
#include "platform/WinError.h"

#include <windows.h>

void PrepareFolder(const std::wstring& aPath)
{
    const std::wstring folder = WithTrailingBackslash(aPath);
    if (!FolderExists(folder)) CreateFolderTree(folder);
}

int ClearFolder(const std::wstring& aFolder, const std::wstring& aMask)
{
    if (!FolderExists(aFolder) || IsLink(aFolder) || !SetCurrentFolder(aFolder)) return 0;
    const std::wstring folder = WithTrailingBackslash(aFolder);
    int deleted = 0;
    for (const TFolderEntry& entry : ListFolderEntries(folder + aMask)) {
        PumpPendingMessages();
        if ((entry.Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        if (DeleteFileAt(folder + entry.Name) == 0) ++deleted;
        PumpPendingMessages();
    }
    return deleted;
}

void PrepareStagingFolder(const std::wstring& aPath)
{
    // Other failures show later, as with PrepareFolder: a file that cannot be written there.
    const uint32_t error = MakeRealFolder(aPath);
    if (error != 0 && IsLink(aPath))
        throw EOSError(L"Папка " + WithTrailingBackslash(aPath) +
                           L" является ссылкой или файлом и не может быть заменена папкой установки",
                       error);
}
