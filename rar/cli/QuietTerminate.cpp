// The answer to an exception that nothing catches, in place of the C++ runtime's own:
// that one names the exception's type, and for it brings a name demangler and printf
// with floating point, a sixth of a small program. The commands catch what they throw
// (ConsoleEntry.h), so this is reached only by a fault; it ends the program the way
// the guard ends an unforeseen failure, with an error line and the fatal exit code.
#include <cstdlib>

#include "cli/ExitCode.h"
#include "os/Console.h"

namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler();
void __verbose_terminate_handler() {
    rar::os::writeConsole(rar::os::ConsoleStream::Error, "error: unexpected failure\n");
    std::_Exit(rar::kExitFatal);
}
}  // namespace __gnu_cxx
