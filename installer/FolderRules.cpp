#include "installer/FolderRules.h"

#include "platform/TextTrim.h"

#include <cwctype>

namespace {

bool EndsWithTvxFolder(const std::wstring& aFolder)
{
    static const std::wstring tail = L"TVX\\";
    if (aFolder.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        if (static_cast<wchar_t>(std::towupper(aFolder[aFolder.size() - tail.size() + i])) != tail[i]) return false;
    }
    return true;
}

}  // namespace

std::wstring NormalizeInstallFolder(const std::wstring& aTyped)
{
    // Trim before adding the backslash: the other order would keep a trailing
    // blank inside the last folder name ("C:\Data \"), which Windows strips when
    // it creates the folder, so files would land in a folder other than the one shown.
    std::wstring folder = WithTrailingBackslash(Trimmed(aTyped, TBlanks::SpacesAndControls));
    if (!EndsWithTvxFolder(folder)) folder += L"TVX\\";
    return folder;
}

std::optional<wchar_t> InstallDriveLetter(const std::wstring& aFolder)
{
    if (aFolder.size() < 3 || aFolder[1] != L':' || aFolder[2] != L'\\') return std::nullopt;
    const wchar_t letter = aFolder[0];
    const bool latinLetter = (letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z');
    if (!latinLetter) return std::nullopt;
    return letter;
}

bool HasRoomForProduct(int64_t aFreeBytesAvailable)
{
    return aFreeBytesAvailable >= MinFreeSpace;
}
