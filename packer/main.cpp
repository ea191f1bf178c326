// pack-installer <stub.exe> <payload folder> <output.exe>
// Makes the installer: the stub (Install.exe built without payload) with every
// payload file of the folder added as a raw-data resource. The output appears
// only when complete; on any error nothing is written and the reason is printed.
#include "PayloadDigests.h"
#include "PayloadFolder.h"
#include "PeResources.h"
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

int Pack(const std::filesystem::path& aStub, const std::filesystem::path& aPayload, const std::filesystem::path& aOutput)
{
    const TPeImage stub = TPeImage::Load(aStub);
    std::vector<TResourceEntry> payload = ReadPayloadFolder(aPayload);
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
    return 0;
}

int Run(int aCount, const std::filesystem::path* aArguments)
{
    if (aCount != 4) {
        std::cerr << "usage: pack-installer <stub.exe> <payload folder> <output.exe>\n"
                     "The payload folder holds one file per resource, named <NAME>.<language>.\n";
        return 2;
    }
    try {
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
