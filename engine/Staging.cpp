#include "engine/Staging.h"

#include "engine/Cp1251.h"
#include "engine/Extraction.h"
#include "engine/FileBytes.h"
#include "engine/Folders.h"
#include "engine/PathText.h"
#include "engine/PayloadStore.h"
#include "engine/ProcessState.h"
#include "engine/ProductFacts.h"
#include "engine/Rollback.h"
#include "engine/StagedArchive.h"
#include "engine/StagedExtractor.h"
#include "platform/Files.h"

namespace {

// Tells the window that the check runs, and that it has ended however it ends.
class TCheckShown {
public:
    explicit TCheckShown(const TCheckNotice& aNotice) : fNotice(aNotice)
    {
        if (fNotice) fNotice(true);
    }
    ~TCheckShown()
    {
        if (fNotice) fNotice(false);
    }
    TCheckShown(const TCheckShown&) = delete;
    TCheckShown& operator=(const TCheckShown&) = delete;

private:
    const TCheckNotice& fNotice;
};

}  // namespace

std::vector<std::wstring> ArchivePayloads()
{
    return {Product::PayloadProduct, Product::PayloadEImzo, Product::PayloadRemoteAssistant};
}

void WriteStartupFiles(const TPayloadStore& aStore, const std::wstring& aFolder)
{
    // A damaged installer is refused before its first file is written.
    aStore.Verify({Product::PayloadManifest, Product::PayloadFileList, Product::PayloadExtractor,
                   Product::PayloadArchiver, Product::PayloadChangeLog});
    aStore.ExtractResourceToFile(Product::PayloadManifest, aFolder + Product::ManifestFile);
    aStore.ExtractResourceToFile(Product::PayloadFileList, aFolder + Product::FileListFile);
    aStore.ExtractResourceToFile(Product::PayloadExtractor, aFolder + Product::ExtractorFile);
}

bool StagePayload(const TPayloadStore& aStore, const std::wstring& aInstallFolder, const TCheckNotice& aChecking)
{
    // The archives are checked before the staging folder gets anything; the
    // window says so only while it waits for that check.
    if (!aStore.Verified(ArchivePayloads())) {
        const TCheckShown shown(aChecking);
        aStore.Verify(ArchivePayloads());
    }
    const std::wstring staging = aInstallFolder + Product::StagingSubfolder;
    PrepareStagingFolder(staging);
    StagingFolder = WithTrailingBackslash(staging);
    // A copy that was cut off here is undone before anything else is written.
    RestoreInterruptedInstallation(StagingFolder);

    ReleaseStagedExtractor();  // written again below
    WriteStartupFiles(aStore, StagingFolder);
    HoldStagedExtractor(aStore, StagingFolder + Product::ExtractorFile);
    StageHeldArchive(aStore, Product::PayloadProduct, StagingFolder + Product::ProductArchiveFile);

    const std::wstring unpacked = StagingFolder + Product::UnpackedProductFolder;
    PrepareStagingFolder(unpacked);
    ExtractArchive(StagingFolder + Product::ProductArchiveFile, Product::ExeName, unpacked);
    // The extractor's own outcome does not count: only the executable on disk does.
    return FileExists(WithTrailingBackslash(unpacked) + Product::ExeName);
}

std::wstring LoadChangeLog(const TPayloadStore& aStore)
{
    const std::wstring path = StagingFolder + Product::ChangeLogFile;
    aStore.ExtractResourceToFile(Product::PayloadChangeLog, path);
    const auto bytes = ReadFileBytes(path);
    return bytes ? DecodeCp1251(*bytes) : std::wstring();
}
