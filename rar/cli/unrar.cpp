#include <atomic>
#include <csignal>

#include "ConsoleEntry.h"
#include "cli/SevenZipCommand.h"
#include "cli/UnrarCommand.h"

namespace {

// Set by Ctrl+C or Ctrl+Break while the 7-Zip command line runs.
std::atomic<bool> stopRequested{false};

#ifdef _WIN32
BOOL WINAPI onConsoleBreak(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    stopRequested = true;
    return TRUE;
}
void catchBreak() { SetConsoleCtrlHandler(onConsoleBreak, TRUE); }
#else
void onInterrupt(int) { stopRequested = true; }
void catchBreak() { std::signal(SIGINT, onInterrupt); }
#endif

// Installed as 7z.exe the extractor takes the 7-Zip command line, so that callers
// written for the 7-Zip console program unpack RAR archives with it unchanged.
int runExtractor(const std::string& program, const std::vector<std::string>& args, rar::TextOutput& out,
                 rar::TextOutput& err) {
    if (!rar::answersAsSevenZip(program)) return rar::runUnrar(args, out, err);
    catchBreak();
    return rar::runSevenZip(args, out, err, stopRequested);
}

}  // namespace

RAR_CONSOLE_MAIN_NAMED(runExtractor)
