#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "streams/RarError.h"

namespace rar {

struct ExtractOptions {
    std::string archive;      // UTF-8 paths
    std::string destination;
    std::vector<std::string> masks{"*"};  // UTF-8
    std::string password;                 // UTF-8, may be empty
    bool recurse = false;
    bool overwrite = true;
};

// What happened to one entry that was not simply extracted.
struct EntryProblem {
    enum class Kind { UnsafeName, Unsupported, WrongPassword, Crc, Damaged, Create, Write };
    Kind kind;
    std::string name;
    std::string message;
};

struct ExtractSummary {
    std::size_t selected = 0;   // entries matched by the masks
    std::size_t extracted = 0;  // files and folders written
    std::size_t keptExisting = 0;  // files not overwritten because of -o-
    std::vector<EntryProblem> problems;
    bool archiveFailed = false;  // the archive could not be read to its end
    ErrorKind archiveError{};
    std::string archiveMessage;
};

// Extracts the selected entries with their folder paths under the destination.
// No file is seen under its final name before its CRC has been confirmed (see
// ExtractedFile), so a wrong password or damaged data never leaves one there and an
// older file stays. `progress` receives the name of each file as it starts.
ExtractSummary extractArchive(const ExtractOptions& options,
                              const std::function<void(const std::string&)>& progress = {});

}  // namespace rar
