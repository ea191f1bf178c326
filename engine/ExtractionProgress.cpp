#include "engine/ExtractionProgress.h"

#include "engine/InstallEngine.h"
#include "engine/PathText.h"
#include "platform/Files.h"

#include <windows.h>

namespace {

void AddFilesBelow(const std::wstring& aFolder, const std::wstring& aPrefix, std::vector<TSeenFile>& aFiles)
{
    for (const TFolderEntry& entry : ListFolderEntries(aFolder + L"*")) {
        if (entry.Attributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Links to folders elsewhere are not the extraction's.
            if ((entry.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
                AddFilesBelow(aFolder + entry.Name + L"\\", aPrefix + entry.Name + L"\\", aFiles);
            continue;
        }
        aFiles.push_back(TSeenFile{aPrefix + entry.Name, entry.Size, entry.LastWrite});
    }
}

}  // namespace

std::vector<TSeenFile> FilesBelow(const std::wstring& aFolder)
{
    std::vector<TSeenFile> files;
    AddFilesBelow(WithTrailingBackslash(aFolder), L"", files);
    return files;
}

TExtractionGauge::TExtractionGauge(TWizardForEngine& aWizard, std::wstring aFolder, uint64_t aTotal)
    : fWizard(aWizard), fFolder(std::move(aFolder)), fTotal(aTotal), fTally(FilesBelow(fFolder))
{
    fWizard.SetGaugePosition(0);
    fWizard.SetGaugeMax(Steps);
    fWizard.ShowGauge(true);
    fShown = 0;
}

void TExtractionGauge::Update()
{
    fSeen = fTally.Observe(FilesBelow(fFolder));
    const int position = GaugeSteps(fSeen, fTotal, Steps);
    if (position == fShown) return;
    fWizard.SetGaugePosition(position);
    fShown = position;
}
