#pragma once
// Whole files as bytes, for tests that write inputs and read results.
#include <filesystem>
#include <string>

namespace test_support {

// The file's bytes as they are; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& aPath);
// Replaces the file with aBytes; raises when it cannot be written.
void WriteFileBytes(const std::filesystem::path& aPath, const std::string& aBytes);

}  // namespace test_support
