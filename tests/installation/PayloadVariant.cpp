/*
 * Builds test installers: copies the demonstration payload into a scratch folder, overwrites the
 * chosen files, and writes the install stub again with the folder's files added as resources after
 * the stub's own. DemoFile reads any file of the demonstration build folder.
 */
#include "PayloadVariant.h"

#include "FileBytes.h"
#include "PayloadDigests.h"
#include "PayloadFolder.h"
#include "PeResources.h"

#include <filesystem>

using test_support::ReadFileBytes;
using test_support::WriteFileBytes;

std::wstring PackVariant(const test_support::ScratchFolder& aScratch,
                         const std::map<std::wstring, std::string>& aReplaced)
{
    const std::filesystem::path demo = std::filesystem::path(DEMO_BUILD_DIR) / L"payload";
    const std::filesystem::path folder = aScratch.Root() / L"variant-payload";
    std::filesystem::create_directories(folder);
    // Only the payload folder's top level is copied; overwrite_existing lets a second call into
    // the same scratch folder replace the earlier copy.
    for (const auto& entry : std::filesystem::directory_iterator(demo))
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    // Written after the copy so the replacements win; a name the payload lacks adds a new file.
    for (const auto& [name, bytes] : aReplaced) WriteFileBytes(folder / name, bytes);
    // Same name on every call, so packing twice in one scratch folder replaces the first
    // installer.
    const std::wstring installer = aScratch.Path() + L"Variant.exe";
    const TPeImage stub = TPeImage::Load(std::filesystem::path(INSTALL_STUB));
    std::vector<TResourceEntry> resources = stub.Resources();
    std::vector<TResourceEntry> payload = ReadPayloadFolder(folder);
    RecordPayloadDigests(payload);  // a well-made installer: only the payload's content is at fault
    for (TResourceEntry& entry : payload) resources.push_back(std::move(entry));
    stub.WriteWithResources(std::move(resources), std::filesystem::path(installer));
    return installer;
}

std::string DemoFile(const wchar_t* aName) { return ReadFileBytes(std::filesystem::path(DEMO_BUILD_DIR) / aName); }
