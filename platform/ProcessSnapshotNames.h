#pragma once
#include <string>
#include <vector>

// The executable names (without folders) of the running processes, from one
// process snapshot. Raises EOSError when the snapshot cannot be taken.
std::vector<std::wstring> SnapshotExecutableNames();
