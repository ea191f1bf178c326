#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rartest {

// Hex SHA-256 of a byte string (the fixtures list extracted contents by SHA-256).
std::string sha256Hex(const std::vector<std::uint8_t>& data);

}  // namespace rartest
