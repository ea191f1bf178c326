#include "engine/ExtractionTally.h"

#include "engine/TextCase.h"

#include <algorithm>

namespace {

// The extractor's temporary name of a file that is still being written.
constexpr std::wstring_view kPartialSuffix = L".rar-partial";

}  // namespace

TExtractionTally::TExtractionTally(const std::vector<TSeenFile>& aBefore)
{
    for (const TSeenFile& file : aBefore) fBefore[FoldedText(file.Name)] = TBefore{file.Size, file.LastWrite};
}

uint64_t TExtractionTally::Observe(const std::vector<TSeenFile>& aNow)
{
    for (const TSeenFile& file : aNow) {
        std::wstring name = FoldedText(file.Name);
        const auto before = fBefore.find(name);
        if (before != fBefore.end() && before->second.Size == file.Size && before->second.LastWrite == file.LastWrite)
            continue;  // as it was: nothing written to it yet
        if (name.size() > kPartialSuffix.size() &&
            std::wstring_view(name).substr(name.size() - kPartialSuffix.size()) == kPartialSuffix)
            name.resize(name.size() - kPartialSuffix.size());
        uint64_t& counted = fCounted[name];
        if (file.Size > counted) {
            fTotal += file.Size - counted;
            counted = file.Size;
        }
    }
    return fTotal;
}

int GaugeSteps(uint64_t aDone, uint64_t aTotal, int aSteps)
{
    if (aTotal == 0 || aSteps <= 0) return 0;
    return static_cast<int>(std::min<uint64_t>(aDone, aTotal) * static_cast<uint64_t>(aSteps) / aTotal);
}
