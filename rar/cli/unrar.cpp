#include "ConsoleEntry.h"
#include "SevenZipCommand.h"
#include "UnrarCommand.h"

// Installed as 7z.exe the extractor takes the 7-Zip command line, so that callers
// written for the 7-Zip console program unpack RAR archives with it unchanged.
static int runExtractor(const std::string& program, const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
    return rar::answersAsSevenZip(program) ? rar::runSevenZip(args, out, err) : rar::runUnrar(args, out, err);
}

RAR_CONSOLE_MAIN_NAMED(runExtractor)
