/*
 * Lists the files an installation leaves in the install folder and sums their size.
 * InstalledProductFiles reads the product folder's manifest, skips rows whose path is unsafe, and
 * then adds the installer's own files. Each path is kept once, compared without case.
 * InstalledSizeKiB takes that list and adds the sizes of the files that are found.
 */
#include "engine/InstalledFiles.h"

#include "engine/Manifest.h"
#include "engine/PathSafety.h"
#include "engine/ProductFacts.h"
#include "engine/TextCase.h"
#include "platform/Files.h"

namespace {

// A linear, case-insensitive search. A duplicate path merges its UserData flag by OR and is not
// added again.
void AddOnce(std::vector<TInstalledFile>& aFiles, TInstalledFile aFile)
{
    for (TInstalledFile& known : aFiles) {
        if (!EqualIgnoringCase(known.Path, aFile.Path)) continue;
        known.UserData = known.UserData || aFile.UserData;  // kept when any row keeps it
        return;
    }
    aFiles.push_back(std::move(aFile));
}

}  // namespace

std::vector<TInstalledFile> InstalledProductFiles(const std::wstring& aInstallFolder)
{
    const std::wstring productFolder = aInstallFolder + Product::FolderName;
    const TManifest manifest = TManifest::Load(productFolder + Product::ManifestFile);
    std::vector<TInstalledFile> files;
    for (const std::wstring& name : manifest.Files()) {
        const TManifestEntry entry = manifest.Entry(name);
        // A row that leads out of the install folder placed nothing there (the
        // installation refuses it), and nothing outside may be touched for it.
        if (UnsafePathReason(entry.InstallPath + entry.FName)) continue;
        // The path is aInstallFolder + InstallPath + FName, checked above in the same relative
        // form. The manifest's ReadOnly becomes UserData.
        AddOnce(files, {aInstallFolder + entry.InstallPath + entry.FName, entry.ReadOnly});
    }
    // These files are added with UserData false. When the manifest already lists one, OR with
    // false keeps the manifest's flag.
    for (const wchar_t* own : {Product::RemoteAssistantExe, Product::ArchiverFile, Product::ExtractorFile,
                               Product::ManifestFile, Product::UninstallerExe, Product::InstallLogFile})
        AddOnce(files, {productFolder + own, false});
    return files;
}

uint32_t InstalledSizeKiB(const std::wstring& aInstallFolder)
{
    uint64_t bytes = 0;
    for (const TInstalledFile& file : InstalledProductFiles(aInstallFolder)) {
        const std::vector<TFolderEntry> found = ListFolderEntries(file.Path);
        // A file counts only when exactly one entry comes back; a missing file adds nothing.
        if (found.size() == 1) bytes += found.front().Size;
    }
    // Rounded up: 1025 bytes give 2 KiB, and 0 bytes give 0.
    return static_cast<uint32_t>((bytes + 1023) / 1024);
}
