#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace rar {

// The console archiver: `a [-hp<pwd>|-p<pwd>] [-r] [-ep1] <archive> <file|folder|mask>...`.
// Arguments are UTF-8 without the program name; returns the exit code (ExitCode.h).
// The archive is always written anew (stored entries, format 2.9).
int runRar(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace rar
