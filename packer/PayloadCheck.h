#pragma once
// The checks of a payload folder before anything is packed: what would
// otherwise fail only when a customer runs the installer.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct TPayloadFinding {
    bool Error = false;  // false: a warning, packing goes on
    std::string File;    // the payload file, e.g. "HARVEX.1049"
    std::string Text;    // what is wrong and how to put it right
};

struct TPayloadFileSummary {
    std::string File;
    std::uint64_t Size = 0;
    std::optional<std::size_t> ArchiveFiles;  // for the archives: how many files they hold
};

struct TPayloadCheck {
    std::vector<TPayloadFinding> Findings;
    std::string OfferedVersion;  // "Version.Build" of the manifest
    std::vector<TPayloadFileSummary> Files;

    bool HasErrors() const;
};

// Checks the payload folder aFolder: the archives open with the payload
// password in a format the extractor reads and hold what the file list and the
// installer need; the manifest has its version and keeps every row inside the
// install folder; the change log is in code page 1251; the RAR tools are
// Windows programs. Archives are read, never extracted to disk. A missing
// payload file is not reported here (reading the folder names it).
TPayloadCheck CheckPayloadFolder(const std::filesystem::path& aFolder);

// "HARVEX.1049: error: ..." lines, one per finding.
std::string FormatFindings(const TPayloadCheck& aCheck);
