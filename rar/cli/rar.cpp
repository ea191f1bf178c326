#include "ConsoleEntry.h"
#include "cli/RarCommand.h"

RAR_CONSOLE_MAIN(rar::runRar)
