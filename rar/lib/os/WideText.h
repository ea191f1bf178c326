/*
 * Converts between UTF-8 and UTF-16, and between seconds since 1970 and Windows file times, for
 * the Windows file code. Each text conversion calls the API twice: first without a buffer to learn
 * the length, then into a string of exactly that size. Explicit lengths mean no terminator is
 * counted or written.
 */
#pragma once
// Windows only: the system's UTF-16 names beside the library's UTF-8 ones.
#include <windows.h>

#include <string>
#include <string_view>

namespace rar::os {

inline std::wstring wideText(std::string_view utf8) {
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    // A length of 0, from empty input or a failed conversion, gives an empty string.
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}

inline std::string utf8Text(std::wstring_view wide) {
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// Seconds since 1970 and the system's 100-nanosecond ticks since 1601.
constexpr std::int64_t kTicksPerSecond = 10000000;
// The number of ticks from 1601 to 1970, added or subtracted to move between the two epochs.
constexpr std::int64_t kTicksTo1970 = 116444736000000000;

inline std::time_t timeFromFileTime(const FILETIME& time) {
    std::int64_t ticks = std::int64_t((std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return std::time_t((ticks - kTicksTo1970) / kTicksPerSecond);
}

inline FILETIME fileTimeFromTime(std::time_t time) {
    // Seconds are scaled to ticks before the offset is added: time 0 gives exactly kTicksTo1970.
    std::uint64_t ticks = std::uint64_t(std::int64_t(time) * kTicksPerSecond + kTicksTo1970);
    return FILETIME{DWORD(ticks), DWORD(ticks >> 32)};
}

}  // namespace rar::os
