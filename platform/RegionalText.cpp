#include "platform/RegionalText.h"

#include "platform/WinError.h"

#include <windows.h>

namespace {
std::wstring Formatted(int(WINAPI* aFormat)(LCID, DWORD, const SYSTEMTIME*, LPCWSTR, LPWSTR, int), DWORD aFlags,
                       const SYSTEMTIME& aTime)
{
    const int length = aFormat(LOCALE_USER_DEFAULT, aFlags, &aTime, nullptr, nullptr, 0);
    if (length <= 0) throw EOSError(L"Cannot format the date and time", GetLastError());
    std::wstring text(static_cast<size_t>(length), L'\0');
    aFormat(LOCALE_USER_DEFAULT, aFlags, &aTime, nullptr, text.data(), length);
    text.resize(static_cast<size_t>(length) - 1);
    return text;
}
}  // namespace

std::wstring NowAsRegionalText()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return Formatted(GetDateFormatW, DATE_SHORTDATE, now) + L" " + Formatted(GetTimeFormatW, 0, now);
}

