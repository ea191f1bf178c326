#pragma once
#include <optional>
#include <string>

// Whole-file reads and replacements through Win32.

// The bytes of aPath; nothing when the file does not exist. Raises EOSError
// when it exists but cannot be read.
std::optional<std::string> ReadWholeFile(const std::wstring& aPath);

// Replaces aPath by a file holding aBytes: they are written to a temporary file
// beside it, which then takes its place, so a failed write leaves the old file
// as it was; the new file keeps the old one's attributes. A read-only file or a
// folder in its place is refused. Raises EOSError.
void ReplaceWholeFile(const std::wstring& aPath, const std::string& aBytes);
