#pragma once
#include <string>
#include <vector>

#include "cli/TextOutput.h"

namespace rar {

// The console extractor: `x [switches] <archive> [<mask>...] [<destination>]`.
// Arguments are UTF-8 without the program name. Returns the process exit code
// (ExitCode.h); errors go to err as short lines, progress to out. Never asks.
int runUnrar(const std::vector<std::string>& args, TextOutput& out, TextOutput& err);

}  // namespace rar
