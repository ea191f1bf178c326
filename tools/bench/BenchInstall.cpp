// The installation engine's benchmark program: packed with a payload by the
// packer, it stages the product into <install folder> and installs it, then
// copies the installed tree once more as the floor to compare with, and prints
// wall times and its own peak working set.
//   bench-install.exe <install folder ending with a backslash>
#include "engine/Extraction.h"
#include "engine/Folders.h"
#include "engine/InstallEngine.h"
#include "engine/MainProductCopy.h"
#include "engine/PayloadStore.h"
#include "engine/ProcessState.h"
#include "engine/Staging.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <stdexcept>

namespace {

// The Progress page, without a window.
class TSilentWizard : public TWizardForEngine {
public:
    explicit TSilentWizard(std::wstring aFolder) : fFolder(std::move(aFolder)) {}
    std::wstring InstallFolder() const override { return fFolder; }
    bool ProductChosen() const override { return true; }
    bool EImzoChosen() const override { return false; }
    bool RemoteAssistantChosen() const override { return false; }
    void SetStatusText(const std::wstring&) override {}
    void SetStatusLine(const std::wstring&) override {}
    void ShowGauge(bool) override {}
    void SetGaugeMax(int) override {}
    void SetGaugePosition(int) override {}
    void ShowFinishPage() override {}
    TVersion& Versions() override { throw std::logic_error("no version record here"); }
    void ShowWaitWindow() override {}
    void ShowInstallationFailed(const std::wstring&) override {}

private:
    std::wstring fFolder;
};

double Seconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

double PeakWorkingSetMiB()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return double(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

// Copies every file below aFrom to the same place below aTo; the bytes copied.
uint64_t CopyTree(const std::wstring& aFrom, const std::wstring& aTo)
{
    CreateFolderTree(aTo);
    uint64_t bytes = 0;
    for (const TFolderEntry& entry : ListFolderEntries(aFrom + L"*")) {
        if (entry.Attributes & FILE_ATTRIBUTE_DIRECTORY) {
            bytes += CopyTree(aFrom + entry.Name + L"\\", aTo + entry.Name + L"\\");
            continue;
        }
        if (CopyFileNoReplace(aFrom + entry.Name, aTo + entry.Name) != 0) throw std::runtime_error("floor copy failed");
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW((aTo + entry.Name).c_str(), GetFileExInfoStandard, &data);
        bytes += (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    return bytes;
}

}  // namespace

int wmain(int aCount, wchar_t** aArguments)
{
    if (aCount != 2) {
        std::fprintf(stderr, "usage: bench-install.exe <install folder\\>\n");
        return 2;
    }
    try {
        const std::wstring installFolder = aArguments[1];
        const TPayloadStore store;
        TSilentWizard wizard(installFolder);

        // The product archive written once before, as the original payload
        // write did, so that the program's file is read from the cache below.
        const std::wstring probeFolder = installFolder + L"..\\probe\\";
        CreateFolderTree(probeFolder);
        const std::wstring probe = probeFolder + L"Harvex.rar";
        const double probeStart = Seconds();
        store.ExtractResourceToFile(L"Harvex", probe);
        const double probeWritten = Seconds();
        DeleteFileAt(probe);

        // The measured run on a store of its own, so that it checks the
        // payload as the installer does (the probe's store has checked HARVEX).
        const TPayloadStore runStore;
        const double start = Seconds();
        if (!StagePayload(runStore, installFolder)) throw std::runtime_error("the trial extraction failed");
        const double staged = Seconds();
        const TMainProductResult result = InstallMainProduct(wizard, runStore);
        const double installed = Seconds();
        const double peak = PeakWorkingSetMiB();
        for (const TFailedEntry& failed : result.Failed)
            std::fprintf(stderr, "not installed: %s\n", WideToUtf8(failed.Name).c_str());

        const std::wstring floorFolder = installFolder + L"..\\floor-copy\\";
        const double floorStart = Seconds();
        const uint64_t floorBytes = CopyTree(installFolder + L"Harvex\\", floorFolder + L"Harvex\\") +
                                    CopyTree(installFolder + L"Data\\", floorFolder + L"Data\\");
        const double floorEnd = Seconds();

        // The phases alone, after the measured run, so that what they leave
        // to the disk does not weigh on it: where the time goes.
        StagingFolder = probeFolder;
        store.ExtractResourceToFile(L"unrar", probeFolder + L"unrar.exe");
        const double phasesStart = Seconds();
        store.ExtractResourceToFile(L"Harvex", probe);
        const double phaseWritten = Seconds();
        store.EnsureResourceFile(L"Harvex", probe);
        const double phaseChecked = Seconds();
        ExtractArchive(probe, L"Harvex.exe", probeFolder + L"Harvex");
        const double phaseTried = Seconds();
        ExtractArchive(probe, L"*.*", probeFolder + L"Harvex");
        const double phaseExtracted = Seconds();
        DeleteFileAt(probe);
        const double phaseDeleted = Seconds();
        const TPayloadStore checkStore;  // nothing checked yet
        for (const wchar_t* name : {L"Harvex", L"EImzo", L"AA"}) checkStore.Verify(name);
        const double phaseVerified = Seconds();

        std::printf("product archive written: %7.2f s  (first write, before the run)\n", probeWritten - probeStart);
        std::printf("phases alone: archive written %.2f s, found unchanged %.2f s, trial extraction %.2f s,\n"
                    "              unpacked in full %.2f s, deleted %.2f s\n",
                    phaseWritten - phasesStart, phaseChecked - phaseWritten, phaseTried - phaseChecked,
                    phaseExtracted - phaseTried, phaseDeleted - phaseExtracted);
        std::printf("payload check alone:     %7.2f s  (the archives' checksums; %.1f %% of both below)\n",
                    phaseVerified - phaseDeleted, 100.0 * (phaseVerified - phaseDeleted) / (installed - start));
        std::printf("StagePayload:            %7.2f s  (with the payload check)\n", staged - start);
        std::printf("InstallMainProduct:      %7.2f s\n", installed - staged);
        std::printf("both:                    %7.2f s\n", installed - start);
        std::printf("floor (copy tree once):  %7.2f s  (%.1f MB)\n", floorEnd - floorStart, floorBytes / 1e6);
        std::printf("ratio both/floor:        %7.2f\n", (installed - start) / (floorEnd - floorStart));
        std::printf("peak working set:        %7.1f MiB\n", peak);
        std::printf("entries not installed:   %7zu\n", result.Failed.size());
        return result.Succeeded() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench-install: %s\n", error.what());
        return 1;
    }
}
