#pragma once
// A whole file as bytes. Failures raise EOSError with the system's message.
#include <string>

std::string ReadWholeFile(const std::wstring& aFileName);
// Creates the file or replaces its content.
void WriteWholeFile(const std::wstring& aFileName, const std::string& aBytes);
