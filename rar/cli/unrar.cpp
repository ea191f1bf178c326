#include "ConsoleEntry.h"
#include "UnrarCommand.h"

RAR_CONSOLE_MAIN(rar::runUnrar)
