// pack-installer <stub.exe> <payload folder> <output.exe>
// pack-installer --check <payload folder>
// Makes the installer: the stub (Install.exe built without payload) with every
// payload file of the folder added as a raw-data resource, the uninstaller, the
// payloads' SHA-256 digests and the version information. The payload is checked
// first; the output appears only when complete; on any error nothing is written
// and the reason is printed.
#include "PayloadCheck.h"
#include "PayloadDigests.h"
#include "PayloadFolder.h"
#include "PeResources.h"
#include "Uninstaller.h"
#include "VersionResource.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Prints the findings; false when one of them is an error.
bool CheckPayload(const std::filesystem::path& aPayload, TPayloadCheck& aCheck)
{
    ReadPayloadFolder(aPayload);  // names a missing payload file first
    aCheck = CheckPayloadFolder(aPayload);
    std::cerr << FormatFindings(aCheck);
    if (!aCheck.HasErrors()) return true;
    std::cerr << "pack-installer: the payload folder " << Utf8Path(aPayload) << " has errors; nothing was written\n";
    return false;
}

void PrintSummary(const TPayloadCheck& aCheck, const std::filesystem::path& aOutput)
{
    std::cout << "offered version: " << aCheck.OfferedVersion << "\n";
    for (const TPayloadFileSummary& file : aCheck.Files) {
        std::cout << "  " << file.File << ": " << file.Size << " bytes";
        if (file.ArchiveFiles) std::cout << ", " << *file.ArchiveFiles << " files";
        std::cout << "\n";
    }
    std::cout << "installer: " << Utf8Path(aOutput) << ", " << std::filesystem::file_size(aOutput) << " bytes\n";
}

// This program's own file, beside which the uninstaller lies.
std::filesystem::path PackerProgram()
{
#ifdef _WIN32
    wchar_t path[32768] = {};
    GetModuleFileNameW(nullptr, path, 32768);
    return std::filesystem::path(path);
#else
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
#endif
}

int Pack(const std::filesystem::path& aStub, const std::filesystem::path& aPayload, const std::filesystem::path& aOutput)
{
    TPayloadCheck check;
    if (!CheckPayload(aPayload, check)) return 1;
    const TPeImage stub = TPeImage::Load(aStub);
    std::vector<TResourceEntry> payload = ReadPayloadFolder(aPayload);
    payload.push_back(UninstallerResource(aPayload, PackerProgram()));
    RecordPayloadDigests(payload);
    std::vector<TResourceEntry> resources;
    // A resource the stub already has under a payload's type, name and language gives way to the payload.
    for (const TResourceEntry& own : stub.Resources()) {
        const bool replaced = std::any_of(payload.begin(), payload.end(), [&](const TResourceEntry& p) {
            return p.Type == own.Type && p.Name == own.Name && p.Language == own.Language;
        });
        if (!replaced) resources.push_back(own);
    }
    StampPayloadVersion(resources, payload);
    for (TResourceEntry& entry : payload) resources.push_back(std::move(entry));

    std::filesystem::path partial = aOutput;
    partial += ".partial";
    try {
        stub.WriteWithResources(std::move(resources), partial);
        std::filesystem::rename(partial, aOutput);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw;
    }
    PrintSummary(check, aOutput);
    return 0;
}

int Run(int aCount, const std::filesystem::path* aArguments)
{
    const bool checkOnly = aCount == 3 && aArguments[1] == "--check";
    if (aCount != 4 && !checkOnly) {
        std::cerr << "usage: pack-installer <stub.exe> <payload folder> <output.exe>\n"
                     "       pack-installer --check <payload folder>\n"
                     "The payload folder holds one file per resource, named <NAME>.<language>.\n";
        return 2;
    }
    try {
        if (checkOnly) {
            TPayloadCheck check;
            return CheckPayload(aArguments[2], check) ? 0 : 1;
        }
        return Pack(aArguments[1], aArguments[2], aArguments[3]);
    } catch (const std::exception& error) {
        std::cerr << "pack-installer: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace

#ifdef _WIN32
int wmain(int aCount, wchar_t** aArguments)
{
    SetConsoleOutputCP(CP_UTF8);
#else
int main(int aCount, char** aArguments)
{
#endif
    std::vector<std::filesystem::path> arguments(aArguments, aArguments + aCount);
    return Run(aCount, arguments.data());
}
