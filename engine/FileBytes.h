#pragma once
#include <optional>
#include <string>

// The whole content of a small file, or nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::wstring& aFilePath);
