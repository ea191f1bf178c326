#pragma once
#include <string>

// The text rules of the installation log: one line per event, a local time in
// ISO form in front, UTF-8, and no password in it.

// "2026-03-04T09:05:07.042"
std::wstring IsoLocalTime(int aYear, int aMonth, int aDay, int aHour, int aMinute, int aSecond, int aMillisecond);

// aText with every occurrence of aSecret replaced by "***" (an empty secret changes nothing).
std::wstring MaskSecret(std::wstring aText, const std::wstring& aSecret);

// One log line in UTF-8: the time, a blank, the event with its line breaks and
// tabs turned into blanks (an event never spans lines), the payload password
// masked, and CR LF.
std::string LogLine(const std::wstring& aTime, const std::wstring& aEvent);

// The UTF-8 byte-order mark that opens a new log file.
inline constexpr const char* Utf8ByteOrderMark = "\xEF\xBB\xBF";
