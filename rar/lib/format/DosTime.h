#pragma once
#include <cstdint>
#include <ctime>

namespace rar {

// MS-DOS date and time (local time, two-second steps) as stored in file headers.
std::uint32_t dosTimeFromTimeT(std::time_t t);
// Returns -1 for fields that name no valid date.
std::time_t timeTFromDosTime(std::uint32_t dos);

}  // namespace rar
