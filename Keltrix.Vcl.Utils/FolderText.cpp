#include "Keltrix.Vcl.Utils/FolderText.h"

std::wstring AddSlash(const std::wstring& aPath)
{
    if (!aPath.empty() && aPath.back() == L'\\') return aPath;
    return aPath + L'\\';
}

std::wstring GoUp(const std::wstring& aPath)
{
    if (aPath.size() <= 3) return AddSlash(aPath);
    const size_t parentEnd = aPath.rfind(L'\\', aPath.size() - 2);
    if (parentEnd == std::wstring::npos) return aPath;
    return aPath.substr(0, parentEnd + 1);
}

std::wstring FolderOf(const std::wstring& aPath)
{
    const size_t last = aPath.find_last_of(L"\\/");
    return last == std::wstring::npos ? std::wstring() : aPath.substr(0, last + 1);
}

std::wstring NameOf(const std::wstring& aPath)
{
    const size_t last = aPath.find_last_of(L"\\/");
    return last == std::wstring::npos ? aPath : aPath.substr(last + 1);
}

bool HasWildcard(const std::wstring& aMask) { return aMask.find_first_of(L"*?") != std::wstring::npos; }
