/*
 * Converts time_t to and from filesystem timestamps by going through system_clock, with
 * file_clock's from_sys and to_sys bridging the two clocks.
 */
#include "format/FileTimes.h"

#include <chrono>

namespace rar {

std::filesystem::file_time_type fileTimeFromTimeT(std::time_t t) {
    return std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(t));
}

std::time_t timeTFromFileTime(std::filesystem::file_time_type t) {
    return std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(t)));
}

}  // namespace rar
