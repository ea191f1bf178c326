#include "ConsoleEntry.h"
#include "RarCommand.h"

RAR_CONSOLE_MAIN(rar::runRar)
