#pragma once
#include <string>

// The platform's private-profile (INI file) functions, one value per call.

// Reads a value into a buffer of 2048 characters, as the callers have always
// done, so at most 2047 characters come back. aDefault comes back for a missing
// file, section or key.
std::wstring ReadIniValue(const std::wstring& aFilePath, const std::wstring& aSection,
                               const std::wstring& aKey, const std::wstring& aDefault);

// Writes a value, creating the file and section when missing. Raises EOSError
// when the platform refuses.
void WriteIniValue(const std::wstring& aFilePath, const std::wstring& aSection, const std::wstring& aKey,
                        const std::wstring& aValue);
