#pragma once
#include <string>
#include <vector>

#include "cli/TextOutput.h"

namespace rar {

// The console archiver: `a [-m0..-m5] [-s] [-hp<pwd>|-p<pwd>] [-r] [-ep1] <archive> <file|folder|mask>...`.
// Arguments are UTF-8 without the program name; returns the exit code (ExitCode.h).
// The archive is always written anew (format 2.9): -m0 stores, -m1 (fastest) to -m5
// (smallest) compress, -m3 unless told; -s makes it solid.
int runRar(const std::vector<std::string>& args, TextOutput& out, TextOutput& err);

}  // namespace rar
