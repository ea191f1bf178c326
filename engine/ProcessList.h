#pragma once
#include <string>
#include <vector>

// Appends the executable file of every running process this program may query
// (a full path, or a bare name where the platform gives only that); a missing
// list does nothing.
void FillProcessList(std::vector<std::wstring>* aList);

// Whether an entry of the process list is the program aName: its file-name part
// (after the last backslash or colon), or with aFullPath the whole entry, equals
// aName, ignoring the case of A-Z only.
bool ProcessEntryMatches(const std::wstring& aEntry, const std::wstring& aName, bool aFullPath);

// Whether a process of that executable runs now, from a fresh process list.
bool IsProgramRunning(const std::wstring& aName, bool aFullPath = false);
