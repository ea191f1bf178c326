#pragma once
#include "engine/ExtractionTally.h"

#include <cstdint>
#include <string>
#include <vector>

class TWizardForEngine;

// Every file below aFolder (subfolders too), named by its path below it.
std::vector<TSeenFile> FilesBelow(const std::wstring& aFolder);

// The Progress page's gauge g1 while an archive is unpacked into aFolder: shown,
// moving from 0 to its end as the files there grow towards aTotal bytes.
class TExtractionGauge {
public:
    static constexpr int Steps = 1000;
    // Takes the first look at the folder: what is there already does not count.
    TExtractionGauge(TWizardForEngine& aWizard, std::wstring aFolder, uint64_t aTotal);
    // Another look; the gauge follows.
    void Update();
    // The total, when it was not known at the start (0 then: the gauge stays at 0).
    void SetTotal(uint64_t aTotal) { fTotal = aTotal; }
    uint64_t BytesSeen() const { return fSeen; }

private:
    TWizardForEngine& fWizard;
    std::wstring fFolder;
    uint64_t fTotal;
    TExtractionTally fTally;
    uint64_t fSeen = 0;
    int fShown = -1;
};
