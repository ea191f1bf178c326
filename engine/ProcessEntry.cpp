#include "engine/ProcessList.h"

namespace {
wchar_t AsciiUpper(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - (L'a' - L'A')) : c;
}
}  // namespace

bool ProcessEntryMatches(const std::wstring& aEntry, const std::wstring& aName, bool aFullPath)
{
    std::wstring compared = aEntry;
    if (!aFullPath) {
        const size_t separator = aEntry.find_last_of(L"\\:");
        if (separator != std::wstring::npos) compared = aEntry.substr(separator + 1);
    }
    if (compared.size() != aName.size()) return false;
    for (size_t i = 0; i < compared.size(); ++i)
        if (AsciiUpper(compared[i]) != AsciiUpper(aName[i])) return false;
    return true;
}
