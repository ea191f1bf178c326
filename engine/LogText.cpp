/*
 * Builds installation log lines: a timestamp, the event with the payload password masked and
 * control characters flattened, then UTF-8 encoding and CR LF.
 */
#include "engine/LogText.h"

#include "engine/ProductFacts.h"
#include "platform/TextConv.h"

#include <cwchar>

std::wstring IsoLocalTime(int aYear, int aMonth, int aDay, int aHour, int aMinute, int aSecond, int aMillisecond)
{
    wchar_t text[32] = {};
    std::swprintf(text, 32, L"%04d-%02d-%02dT%02d:%02d:%02d.%03d", aYear, aMonth, aDay, aHour, aMinute, aSecond,
                  aMillisecond);
    return text;
}

std::wstring MaskSecret(std::wstring aText, const std::wstring& aSecret)
{
    if (aSecret.empty()) return aText;
    // The search resumes just past the inserted "***". For secret "ab" in "abab", the first match
    // at 0 gives "***ab", and the next search from 3 masks the rest, giving "******".
    for (size_t at = aText.find(aSecret); at != std::wstring::npos; at = aText.find(aSecret, at + 3))
        aText.replace(at, aSecret.size(), L"***");
    return aText;
}

std::string LogLine(const std::wstring& aTime, const std::wstring& aEvent)
{
    std::wstring event = MaskSecret(aEvent, Product::PayloadPassword);
    for (wchar_t& c : event)
        if (c == L'\r' || c == L'\n' || c == L'\t') c = L' ';
    return WideToUtf8(aTime + L" " + event) + "\r\n";
}
