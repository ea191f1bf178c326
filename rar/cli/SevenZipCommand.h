#pragma once
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "cli/TextOutput.h"

namespace rar {

// Exit codes of the 7-Zip console program, which callers of `7z.exe` test for.
enum SevenZipExitCode : int {
    kSevenZipOk = 0,
    kSevenZipWarning = 1,      // entries with unsafe names refused, the rest extracted
    kSevenZipFatal = 2,        // archive missing or unreadable, wrong password, damaged data
    kSevenZipCommandLine = 7,  // bad command line
    kSevenZipMemory = 8,       // not enough memory
    kSevenZipUserStop = 255,   // stopped by the user (Ctrl+C)
};

// The extractor answering to the 7-Zip command line:
//   x [-p<password>] [-r|-r-] [-y] [-aoa|-aos] [-o<destination>] [--] <archive> [<mask>...]
// Switches may stand anywhere before "--", letters in any case. Without a mask every
// entry is extracted; without -o the current folder is the destination. It never
// asks: without -aos an existing file is overwritten, as with -y. Arguments are UTF-8
// without the program name; returns the exit code above. Once `stop` is set (Ctrl+C)
// the file being written is finished and no further one is started.
int runSevenZip(const std::vector<std::string>& args, TextOutput& out, TextOutput& err,
                const std::atomic<bool>& stop);
int runSevenZip(const std::vector<std::string>& args, TextOutput& out, TextOutput& err);

// Whether a program file (a path, with or without ".exe") is named like the 7-Zip
// console program, so that it takes that command line instead of the RAR one.
bool answersAsSevenZip(std::string_view programPath);

}  // namespace rar
