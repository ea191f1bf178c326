#pragma once
#include <string>
#include <vector>

// The arguments this program was started with, split by the platform's rules
// for command lines (double quotes group blanks), the program's own name left out.
std::vector<std::wstring> ProgramArguments();

// The full path of this program's executable file.
std::wstring ProgramFilePath();
