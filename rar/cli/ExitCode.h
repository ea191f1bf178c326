#pragma once

namespace rar {

// Exit codes of the console tools, with the values that users of the original RAR
// tools test for.
enum ExitCode : int {
    kExitSuccess = 0,
    kExitWarning = 1,      // some entries refused (unsafe names), the rest extracted
    kExitFatal = 2,        // not a RAR archive, RAR 5, unsupported method or cipher
    kExitCrcError = 3,     // data or header checksum mismatch, damaged or truncated archive
    kExitWriteError = 5,
    kExitOpenError = 6,    // the archive or an input file cannot be opened
    kExitUserError = 7,    // bad command line
    kExitCreateError = 9,  // a file or folder cannot be created
    kExitNoFiles = 10,     // no entry matched the masks
    kExitBadPassword = 11,
};

}  // namespace rar
