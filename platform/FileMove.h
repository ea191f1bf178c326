#pragma once
#include <cstdint>
#include <string>

// Moves a file without replacing an existing one; 0 on success, else the system's error code.
uint32_t MoveFileNoReplace(const std::wstring& aFrom, const std::wstring& aTo);
