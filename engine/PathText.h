#pragma once
#include <string>

// Paths are joined by plain concatenation, so every folder text that gets a
// name appended ends with a backslash.

// The path unchanged when it ends with "\", else with "\" appended ("" gives "\").
std::wstring WithTrailingBackslash(const std::wstring& aPath);

// The text up to and including its last backslash ("" when it has none).
std::wstring FolderOf(const std::wstring& aPath);
