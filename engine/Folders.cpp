#include "engine/Folders.h"

#include "engine/PathText.h"
#include "platform/Files.h"
#include "platform/MessagePump.h"

#include <windows.h>

void PrepareFolder(const std::wstring& aPath)
{
    const std::wstring folder = WithTrailingBackslash(aPath);
    if (!FolderExists(folder)) CreateFolderTree(folder);
}

int ClearFolder(const std::wstring& aFolder, const std::wstring& aMask)
{
    if (!FolderExists(aFolder) || !SetCurrentFolder(aFolder)) return 0;
    const std::wstring folder = WithTrailingBackslash(aFolder);
    int deleted = 0;
    for (const TFolderEntry& entry : ListFolderEntries(folder + aMask)) {
        PumpPendingMessages();
        if (entry.Attributes == FILE_ATTRIBUTE_DIRECTORY) continue;
        if (DeleteFileAt(folder + entry.Name) == 0) ++deleted;
        PumpPendingMessages();
    }
    return deleted;
}
