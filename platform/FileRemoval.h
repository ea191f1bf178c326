#pragma once
#include <string>

// Asks the system to delete aPath at the next restart (a running program's
// own file, which cannot go before); false when it refuses.
bool DeleteAtRestart(const std::wstring& aPath);
