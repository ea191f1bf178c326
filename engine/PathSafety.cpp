#include "engine/PathSafety.h"

#include "engine/TextCase.h"

#include <array>

namespace {

bool IsSeparator(wchar_t aChar) { return aChar == L'\\' || aChar == L'/'; }

// The platform opens a device for these names in any folder, whatever follows the first dot.
bool IsDeviceName(const std::wstring& aPart)
{
    static const std::array<const wchar_t*, 22> devices = {
        L"CON",  L"PRN",  L"AUX",  L"NUL",  L"COM1", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6", L"COM7",
        L"COM8", L"COM9", L"LPT1", L"LPT2", L"LPT3", L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9"};
    std::wstring stem = aPart.substr(0, aPart.find(L'.'));
    // Trailing blanks are dropped by the platform too: "CON .txt" is the device.
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    for (const wchar_t* device : devices)
        if (EqualIgnoringCase(stem, device)) return true;
    return false;
}

// A part the platform would shorten to ".." or "." (trailing dots and blanks are dropped).
bool IsDotsOnly(const std::wstring& aPart)
{
    const size_t last = aPart.find_last_not_of(L". ");
    return last == std::wstring::npos && aPart.find(L'.') != std::wstring::npos && aPart.size() >= 2;
}

}  // namespace

std::optional<std::wstring> UnsafePathReason(const std::wstring& aRelative)
{
    if (aRelative.empty()) return std::nullopt;
    if (IsSeparator(aRelative.front())) return L"путь от корня диска";
    if (aRelative.find(L':') != std::wstring::npos) return L"двоеточие в пути (имя диска или поток файла)";
    size_t start = 0;
    while (start <= aRelative.size()) {
        size_t end = start;
        while (end < aRelative.size() && !IsSeparator(aRelative[end])) ++end;
        const std::wstring part = aRelative.substr(start, end - start);
        if (IsDotsOnly(part)) return L"путь ведёт за пределы папки установки (\"..\")";
        if (!part.empty() && IsDeviceName(part)) return L"имя устройства \"" + part + L"\" в пути";
        start = end + 1;
    }
    return std::nullopt;
}
