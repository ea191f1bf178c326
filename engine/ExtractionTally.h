#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A file seen in an extraction folder: its path below the folder, size and write time.
struct TSeenFile {
    std::wstring Name;
    uint64_t Size = 0;
    uint64_t LastWrite = 0;
};

// How far an outside extractor has got, judged only from what it leaves in its
// folder, so that any extractor program will do. A file counts once it is new or
// differs from the first look, at the largest size seen; a temporary
// "<name>.rar-partial" counts as <name>, so renaming it into place (over an equal
// older copy, too) changes nothing.
class TExtractionTally {
public:
    explicit TExtractionTally(const std::vector<TSeenFile>& aBefore);
    // The bytes extracted so far after another look; never less than before.
    uint64_t Observe(const std::vector<TSeenFile>& aNow);

private:
    struct TBefore {
        uint64_t Size;
        uint64_t LastWrite;
    };
    std::map<std::wstring, TBefore> fBefore;     // by folded name
    std::map<std::wstring, uint64_t> fCounted;   // by folded name, temporary suffix removed
    uint64_t fTotal = 0;
};

// The gauge position for aDone of aTotal bytes on a scale of aSteps; 0 without a total.
int GaugeSteps(uint64_t aDone, uint64_t aTotal, int aSteps);
