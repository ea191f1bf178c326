#include "EngineTestSupport.h"

#include "FileBytes.h"
#include "PayloadDigests.h"
#include "PayloadFolder.h"
#include "PeResources.h"
#include "WinTestSupport.h"
#include "engine/ProductFacts.h"
#include "platform/TextConv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine_test {

namespace {
std::wstring ResourceFileName(const Product::TPayloadResource& aResource)
{
    return std::wstring(aResource.Name) + L"." + std::to_wstring(aResource.Language);
}
}  // namespace

TPackedInstaller::TPackedInstaller(const test_support::ScratchFolder& aScratch, const TPayloadFiles& aFiles,
                                   const TPackDamage& aDamage)
{
    const std::wstring folder = aScratch.Path() + L"payload\\";
    for (const Product::TPayloadResource& resource : Product::PayloadResources) {
        const std::wstring name = ResourceFileName(resource);
        const auto given = aFiles.find(name);
        aScratch.WriteFile(L"payload\\" + name, given != aFiles.end() ? given->second : WideToUtf8(name) + " bytes");
    }
    fPath = aScratch.Path() + L"Installer.exe";
    const TPeImage stub = TPeImage::Load(std::filesystem::path(BuildPath(INSTALL_EXE)));
    std::vector<TResourceEntry> resources = stub.Resources();
    std::vector<TResourceEntry> payload = ReadPayloadFolder(std::filesystem::path(folder));
    if (!aDamage.WithoutChecksums) RecordPayloadDigests(payload);
    for (TResourceEntry& entry : payload) resources.push_back(std::move(entry));
    stub.WriteWithResources(std::move(resources), std::filesystem::path(fPath));
    if (!aDamage.FlippedPayload.empty()) {
        // The payload's bytes are unique in the file: flip one of them.
        const std::string bytes = ReadBytes(aScratch.Path() + L"payload\\" + aDamage.FlippedPayload);
        std::fstream file(std::filesystem::path(fPath), std::ios::in | std::ios::out | std::ios::binary);
        const std::string packed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const size_t at = packed.find(bytes);
        if (bytes.empty() || at == std::string::npos || packed.find(bytes, at + 1) != std::string::npos)
            throw std::logic_error("the payload to damage is not unique in the packed file");
        const size_t flipped = at + std::min(bytes.size() - 1, size_t(double(bytes.size()) * aDamage.FlippedAt));
        file.clear();
        file.seekp(std::streamoff(flipped));
        file.put(static_cast<char>(packed[flipped] ^ 0x01));
    }
    fModule = LoadLibraryExW(fPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (fModule == nullptr) throw std::runtime_error("the packed installer does not load: " + std::to_string(GetLastError()));
    fStore = std::make_unique<TPayloadStore>(fModule, fPath);
}

TPackedInstaller::~TPackedInstaller()
{
    fStore.reset();
    if (fModule != nullptr) FreeLibrary(fModule);
}

std::string ReadBytes(const std::wstring& aPath)
{
    return test_support::ReadFileBytes(aPath);
}

std::wstring BuildPath(const char* aUnixPath)
{
    std::wstring path = Utf8ToWide(aUnixPath);
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return !path.empty() && path[0] == L'\\' ? L"Z:" + path : path;
}

std::string FileBytes(const char* aBuildFile)
{
    return ReadBytes(BuildPath(aBuildFile));
}

std::string MakeProductArchive(const std::wstring& aFolder)
{
    const std::wstring archive = aFolder + L"..\\product.rar";
    DeleteFileW(archive.c_str());
    DWORD exitCode = 0;
    test_support::RunAndCapture(L"\"" + BuildPath(RAR_EXE) + L"\" a -hp" + Product::PayloadPassword + L" -ep1 \"" +
                                    archive + L"\" \"" + aFolder + L"*\"",
                                &exitCode);
    EXPECT_EQ(exitCode, 0u) << "the archiver failed";
    return ReadBytes(archive);
}

std::string MakeTwoFileProductArchive(const test_support::ScratchFolder& aScratch)
{
    aScratch.WriteFile(L"product\\Harvex.exe", "the product's executable");
    aScratch.WriteFile(L"product\\GrDef.ini", "[Grid]\r\n");
    return MakeProductArchive(aScratch.Path() + L"product\\");
}

}  // namespace engine_test
