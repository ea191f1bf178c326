#pragma once
// Single file-system calls the update client needs, with the platform's answer.
#include <cstdint>
#include <string>
#include <vector>

bool FileExists(const std::wstring& aFileName);
// Moves without replacing an existing file; 0 on success, else the system's error code.
uint32_t MoveFileNoReplace(const std::wstring& aFrom, const std::wstring& aTo);
// Deletes a file; raises EOSError with the system's message when that fails.
void DeleteFileOrRaise(const std::wstring& aFileName);
// Deletes a file and ignores a failure.
void DeleteFileQuietly(const std::wstring& aFileName);
// The names of the subfolders of aFolder (which ends with a separator), each as aFolder + name.
std::vector<std::wstring> SubfolderPaths(const std::wstring& aFolder);
// The system's millisecond tick count (wraps after 49.7 days).
uint32_t TickCountMs();
