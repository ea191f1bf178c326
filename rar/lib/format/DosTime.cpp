/*
 * Packs a time_t into the DOS date-time word and back through local time, so results follow the
 * process's time zone.
 */
#include "format/DosTime.h"

namespace rar {

std::uint32_t dosTimeFromTimeT(std::time_t t) {
    std::tm* local = std::localtime(&t);
    // Dates before 1980, or a failed conversion, become the smallest DOS date: month 1, day 1,
    // year offset 0.
    if (!local || local->tm_year < 80) return (1u << 21) | (1u << 16);  // 1980-01-01
    std::tm tm = *local;
    return std::uint32_t(tm.tm_year - 80) << 25 | std::uint32_t(tm.tm_mon + 1) << 21 |
           std::uint32_t(tm.tm_mday) << 16 | std::uint32_t(tm.tm_hour) << 11 |
           std::uint32_t(tm.tm_min) << 5 | std::uint32_t(tm.tm_sec / 2);
}

std::time_t timeTFromDosTime(std::uint32_t dos) {
    std::tm tm{};
    tm.tm_year = int(dos >> 25) + 80;
    tm.tm_mon = int((dos >> 21) & 0x0F) - 1;
    tm.tm_mday = int((dos >> 16) & 0x1F);
    tm.tm_hour = int((dos >> 11) & 0x1F);
    tm.tm_min = int((dos >> 5) & 0x3F);
    tm.tm_sec = int(dos & 0x1F) * 2;
    // Lets mktime decide whether daylight saving applies.
    tm.tm_isdst = -1;
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday == 0 || tm.tm_hour > 23 || tm.tm_min > 59 ||
        tm.tm_sec > 59)
        return -1;
    return std::mktime(&tm);
}

}  // namespace rar
