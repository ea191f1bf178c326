#include "engine/PathText.h"

std::wstring WithTrailingBackslash(const std::wstring& aPath)
{
    if (!aPath.empty() && aPath.back() == L'\\') return aPath;
    return aPath + L'\\';
}

std::wstring FolderOf(const std::wstring& aPath)
{
    const size_t last = aPath.rfind(L'\\');
    return last == std::wstring::npos ? std::wstring() : aPath.substr(0, last + 1);
}
