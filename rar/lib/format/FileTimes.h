/*
 * Declares conversions between time_t and std::filesystem file timestamps.
 */
#pragma once
#include <ctime>
#include <filesystem>

namespace rar {

std::filesystem::file_time_type fileTimeFromTimeT(std::time_t t);
std::time_t timeTFromFileTime(std::filesystem::file_time_type t);

}  // namespace rar
