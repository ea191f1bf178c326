// The installation engine's benchmark program: packed with a payload by the
// packer, it stages the product into <install folder> and installs it (with
// the archives' check inside the staging, and with the check ended before it,
// as while the wizard's pages show), then copies the installed tree once more as the floor to compare with, and prints
// wall times and its own peak working set.
//   bench-install.exe <install folder ending with a backslash>
#include "engine/Extraction.h"
#include "engine/Folders.h"
#include "engine/InstallEngine.h"
#include "engine/InstallLog.h"
#include "engine/MainProductCopy.h"
#include "engine/PayloadStore.h"
#include "engine/PathText.h"
#include "engine/ProcessState.h"
#include "engine/ProductFacts.h"
#include "engine/Rollback.h"
#include "engine/StagedArchive.h"
#include "engine/StagedExtractor.h"
#include "engine/Staging.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

#include "BenchClock.h"

#include <windows.h>
#include <bcrypt.h>
#include <psapi.h>

#include <cstdio>
#include <algorithm>
#include <vector>
#include <stdexcept>

namespace {

// The Progress page, without a window. It notes when InstallMainProduct shows
// the extraction's gauge (the extraction starts), when it sets the gauge to the
// copy's entries (the extraction has ended) and when it hides the gauge (the
// copy has ended), so that a run splits into its parts.
class TSilentWizard : public TWizardForEngine {
public:
    explicit TSilentWizard(std::wstring aFolder) : fFolder(std::move(aFolder)) {}
    std::wstring InstallFolder() const override { return fFolder; }
    bool ProductChosen() const override { return true; }
    bool EImzoChosen() const override { return false; }
    bool RemoteAssistantChosen() const override { return false; }
    void SetStatusText(const std::wstring&) override {}
    void SetStatusLine(const std::wstring&) override {}
    void ShowGauge(bool aShown) override
    {
        if (aShown) ExtractionStart = Seconds();
        else CopyEnd = Seconds();
    }
    void SetGaugeMax(int) override
    {
        if (ExtractionStart != 0 && ExtractionEnd == 0) ExtractionEnd = Seconds();
    }
    void SetGaugePosition(int) override {}
    void ShowFinishPage() override {}
    TVersion& Versions() override { throw std::logic_error("no version record here"); }
    void ShowWaitWindow() override {}
    void ShowInstallationFailed(const std::wstring&) override {}
    void ShowFinishPageWithRemarks(const std::wstring&) override {}

    double ExtractionStart = 0, ExtractionEnd = 0, CopyEnd = 0;

private:
    std::wstring fFolder;
};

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

// What the platform itself costs for the archive's bytes: reading them in 1 MiB
// calls and decrypting each with CNG's AES-128-CBC, then one WriteFile pass of as
// many bytes into a new file, made as the extractor makes its files (CREATE_NEW:
// under Wine an existing file made again with CREATE_ALWAYS is truncated, and
// ext4 then pushes the whole file to the disk at its close). Seconds of each.
struct TPlatformCost {
    double Decryption = 0;
    double Write = 0;
};

TPlatformCost MeasurePlatformCost(const std::wstring& aArchive, const std::wstring& aScratchFile)
{
    constexpr DWORD kCall = 1 << 20;
    std::vector<unsigned char> buffer(kCall);
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_KEY_HANDLE key = nullptr;
    unsigned char secret[16] = {1, 2, 3};
    BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_AES_ALGORITHM, nullptr, 0);
    BCryptSetProperty(algorithm, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_CBC)),
                      sizeof(BCRYPT_CHAIN_MODE_CBC), 0);
    BCryptGenerateSymmetricKey(algorithm, &key, nullptr, 0, secret, sizeof secret, 0);

    TPlatformCost cost;
    uint64_t bytes = 0;
    HANDLE in = CreateFileW(aArchive.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) throw std::runtime_error("the archive cannot be read");
    double start = Seconds();
    for (DWORD got = 0; ReadFile(in, buffer.data(), kCall, &got, nullptr) && got > 0; bytes += got) {
        unsigned char iv[16] = {};
        ULONG done = 0;
        BCryptDecrypt(key, buffer.data(), got / 16 * 16, nullptr, iv, sizeof iv, buffer.data(), got / 16 * 16, &done, 0);
    }
    cost.Decryption = Seconds() - start;
    CloseHandle(in);
    BCryptDestroyKey(key);
    BCryptCloseAlgorithmProvider(algorithm, 0);

    DeleteFileAt(aScratchFile);
    HANDLE out = CreateFileW(aScratchFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) throw std::runtime_error("the scratch file cannot be made");
    start = Seconds();
    for (uint64_t left = bytes; left > 0;) {
        const DWORD size = static_cast<DWORD>(left < kCall ? left : kCall);
        DWORD written = 0;
        if (!WriteFile(out, buffer.data(), size, &written, nullptr) || written != size)
            throw std::runtime_error("the scratch write failed");
        left -= size;
    }
    CloseHandle(out);
    cost.Write = Seconds() - start;
    DeleteFileAt(aScratchFile);
    return cost;
}

// Lets the host system write back what earlier runs left in its cache (Wine:
// the host's own sync program), so that no timed run pays for the one before.
void SettleDisk()
{
    wchar_t command[] = L"Z:\\bin\\sync";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return;
    WaitForSingleObject(process.hProcess, 120000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// One installation's two steps, in seconds, and InstallMainProduct's parts:
// before the extraction (archive check when not held, file list, manifest, the
// gauge's total), the full extraction, the copy's loop over the entries, and
// what follows it (the archive's deletion waited for, the unpacked folder cleared).
struct TRunTimes {
    double Staging = 1e9;
    double Installation = 1e9;
    double BeforeExtraction = 0, Extraction = 0, Loop = 0, AfterLoop = 0;
};

// StagePayload's steps one by one, in its order, with the same calls: where the
// staging's time goes besides the archive's write and the trial extraction.
struct TStagingSteps {
    double Check = 0, Archive = 0, Trial = 0, Rest = 0;
    double Whole() const { return Check + Archive + Trial + Rest; }
};

TStagingSteps StageBySteps(const TPayloadStore& aStore, const std::wstring& aInstallFolder)
{
    TStagingSteps steps;
    double start = Seconds();
    if (!aStore.Verified(ArchivePayloads())) aStore.Verify(ArchivePayloads());
    double now = Seconds();
    steps.Check = now - start;
    start = now;
    const std::wstring staging = aInstallFolder + Product::StagingSubfolder;
    PrepareStagingFolder(staging);
    StagingFolder = WithTrailingBackslash(staging);
    RestoreInterruptedInstallation(StagingFolder);
    ReleaseStagedExtractor();
    WriteStartupFiles(aStore, StagingFolder);
    HoldStagedExtractor(aStore, StagingFolder + Product::ExtractorFile);
    now = Seconds();
    steps.Rest += now - start;
    start = now;
    StageHeldArchive(aStore, Product::PayloadProduct, StagingFolder + Product::ProductArchiveFile);
    now = Seconds();
    steps.Archive = now - start;
    start = now;
    const std::wstring unpacked = StagingFolder + Product::UnpackedProductFolder;
    PrepareStagingFolder(unpacked);
    now = Seconds();
    steps.Rest += now - start;
    start = now;
    ExtractArchive(StagingFolder + Product::ProductArchiveFile, Product::ExeName, unpacked);
    steps.Trial = Seconds() - start;
    return steps;
}

// Deletes aFolder with everything below it.
void RemoveTree(const std::wstring& aFolder)
{
    for (const TFolderEntry& entry : ListFolderEntries(aFolder + L"*")) {
        if (entry.Attributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(aFolder + entry.Name + L"\\");
        else DeleteFileAt(aFolder + entry.Name);
    }
    RemoveDirectoryW(aFolder.c_str());
}

// Deletes every file below aFolder (the folders stay) but those of the staging folder; how many.
int DeleteFilesBelow(const std::wstring& aFolder)
{
    int deleted = 0;
    for (const TFolderEntry& entry : ListFolderEntries(aFolder + L"*")) {
        if (entry.Attributes & FILE_ATTRIBUTE_DIRECTORY) {
            const std::wstring folder = aFolder + entry.Name + L"\\";
            if (CompareStringOrdinal(folder.c_str(), -1, StagingFolder.c_str(), -1, TRUE) != CSTR_EQUAL)
                deleted += DeleteFilesBelow(folder);
            continue;
        }
        deleted += DeleteFileAt(aFolder + entry.Name) == 0;
    }
    return deleted;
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
        // As the wizard logs: into "install.log" beside the staging folder.
        InstallLog().FollowStagingFolder();

        // The product archive written once before, as the original payload
        // write did, so that the program's file is read from the cache below.
        const std::wstring probeFolder = installFolder + L"..\\probe\\";
        CreateFolderTree(probeFolder);
        const std::wstring probe = probeFolder + L"Harvex.rar";
        const double probeStart = Seconds();
        store.ExtractResourceToFile(L"Harvex", probe);
        const double probeWritten = Seconds();
        DeleteFileAt(probe);

        // Two kinds of run, each on a store of its own so that it checks the
        // payload as the installer does (the probe's store has checked HARVEX):
        // the archives' check begun, and ended, while the wizard's pages showed,
        // and the check inside the staging, as in an unattended run or when the
        // user passed the pages before it ended. Three rounds of both,
        // alternately, after the disk has settled, the faster of each kind
        // counted; every run but the last goes into a folder removed afterwards.
        TRunTimes ahead, inside;
        TMainProductResult result;
        TStagingSteps staging;
        {
            const std::wstring folder = installFolder + L"..\\scratch-run\\";
            TSilentWizard runWizard(folder);
            const TPayloadStore runStore;
            runStore.Verify(ArchivePayloads());
            SettleDisk();
            staging = StageBySteps(runStore, folder);
            if (!InstallMainProduct(runWizard, runStore).Succeeded()) throw std::runtime_error("the installation failed");
            ReleaseStagedExtractor();
            RemoveTree(folder);
        }
        for (int round = 0; round < 3; ++round) {
            for (const bool checkAhead : {true, false}) {
                const bool kept = round == 2 && !checkAhead;
                const std::wstring folder = kept ? installFolder : installFolder + L"..\\scratch-run\\";
                TSilentWizard runWizard(folder);
                const TPayloadStore runStore;
                if (checkAhead) {
                    runStore.CheckInBackground(ArchivePayloads());
                    while (!runStore.Verified(ArchivePayloads())) Sleep(10);
                }
                SettleDisk();
                const double start = Seconds();
                if (!StagePayload(runStore, folder)) throw std::runtime_error("the trial extraction failed");
                const double staged = Seconds();
                result = InstallMainProduct(runWizard, runStore);
                const double installed = Seconds();
                for (const TFailedEntry& failed : result.Failed)
                    std::fprintf(stderr, "not installed: %s\n", WideToUtf8(failed.Name).c_str());
                if (!result.Succeeded()) throw std::runtime_error("the installation failed");
                TRunTimes& best = checkAhead ? ahead : inside;
                if (installed - start < best.Staging + best.Installation)
                    best = TRunTimes{staged - start,
                                     installed - staged,
                                     runWizard.ExtractionStart - staged,
                                     runWizard.ExtractionEnd - runWizard.ExtractionStart,
                                     runWizard.CopyEnd - runWizard.ExtractionEnd,
                                     installed - runWizard.CopyEnd};
                std::printf("round %d, check %s: StagePayload %.2f s, InstallMainProduct %.2f s\n", round + 1,
                            checkAhead ? "while the pages showed" : "inside the staging", staged - start,
                            installed - staged);
                if (kept) continue;
                ReleaseStagedExtractor();
                RemoveTree(folder);
            }
        }
        const double peak = PeakWorkingSetMiB();

        const std::wstring floorFolder = installFolder + L"..\\floor-copy\\";
        const double floorStart = Seconds();
        const uint64_t floorBytes = CopyTree(installFolder + L"Harvex\\", floorFolder + L"Harvex\\") +
                                    CopyTree(installFolder + L"Data\\", floorFolder + L"Data\\");
        const double floorEnd = Seconds();

        // The rollback's cost: an update over the installed tree, every
        // installed file moved aside into the backup first and the backup
        // removed at the end, against an update without backup: the old files
        // deleted, then the copy as into an empty folder.
        // Twice each, alternately, the faster of the two counted, each after
        // the disk has written back what the run before left.
        double withBackup = 1e9, withoutBackup = 1e9, deletion = 0;
        int oldFiles = 0;
        for (int round = 0; round < 2; ++round) {
            SettleDisk();
            const double updateStart = Seconds();
            const TMainProductResult update = InstallMainProduct(wizard, store);
            const double updated = Seconds();
            SettleDisk();
            const double withoutStart = Seconds();
            oldFiles = DeleteFilesBelow(installFolder + L"Harvex\\") + DeleteFilesBelow(installFolder + L"Data\\");
            const double oldDeleted = Seconds();
            const TMainProductResult fresh = InstallMainProduct(wizard, store);
            const double freshInstalled = Seconds();
            if (!update.Succeeded() || !fresh.Succeeded()) throw std::runtime_error("an update of the benchmark failed");
            std::printf("round %d: update with backup %.2f s, without %.2f s\n", round + 1, updated - updateStart,
                        freshInstalled - withoutStart);
            withBackup = std::min(withBackup, updated - updateStart);
            if (freshInstalled - withoutStart < withoutBackup) {
                withoutBackup = freshInstalled - withoutStart;
                deletion = oldDeleted - withoutStart;
            }
        }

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
        const TPlatformCost platform = MeasurePlatformCost(probe, probeFolder + L"platform-write.bin");
        const double deleteStart = Seconds();
        DeleteFileAt(probe);
        const double phaseDeleted = Seconds();
        const TPayloadStore checkStore;  // nothing checked yet
        checkStore.Verify({L"Harvex", L"EImzo", L"AA"});  // as the staging checks them
        const double phaseVerified = Seconds();

        std::printf("product archive written: %7.2f s  (first write, before the run)\n", probeWritten - probeStart);
        std::printf("phases alone: archive written %.2f s, found unchanged %.2f s (only for an archive not held since\n"
                    "              its write), trial extraction %.2f s,\n"
                    "              unpacked in full %.2f s, deleted %.2f s\n",
                    phaseWritten - phasesStart, phaseChecked - phaseWritten, phaseTried - phaseChecked,
                    phaseExtracted - phaseTried, phaseDeleted - deleteStart);
        std::printf("platform alone: CNG decryption of the archive in 1 MiB calls %.2f s, one WriteFile pass %.2f s\n"
                    "              (1 MiB calls into a new file, CREATE_NEW as the extractor makes its files);\n"
                    "              full extraction / (decryption + write) = %.2f\n",
                    platform.Decryption, platform.Write,
                    (phaseExtracted - phaseTried) / (platform.Decryption + platform.Write));
        std::printf("payload check alone:     %7.2f s  (the archives' checksums, SHA instructions: %s; %.1f %% of both with the check inside)\n",
                    phaseVerified - phaseDeleted, TSha256::HardwareAvailable() ? "yes" : "no",
                    100.0 * (phaseVerified - phaseDeleted) / (inside.Staging + inside.Installation));
        const double floor = floorEnd - floorStart;
        const auto printRun = [floor](const char* aTitle, const TRunTimes& aRun, const char* aCheck) {
            std::printf("%s\n", aTitle);
            std::printf("  StagePayload:          %7.2f s  (%s)\n", aRun.Staging, aCheck);
            std::printf("  InstallMainProduct:    %7.2f s  = before the extraction %.3f + full extraction %.3f\n"
                        "                                    + the copy's loop %.3f + after it %.3f\n",
                        aRun.Installation, aRun.BeforeExtraction, aRun.Extraction, aRun.Loop, aRun.AfterLoop);
            std::printf("  both:                  %7.2f s  ratio to the floor %.2f\n", aRun.Staging + aRun.Installation,
                        (aRun.Staging + aRun.Installation) / floor);
        };
        printRun("check inside the staging (unattended, or pages passed before the check ended; faster round):", inside,
                 "with the payload check");
        printRun("check while the pages showed (ended before \"Установить\"; faster round):", ahead, "waits for nothing");
        std::printf("StagePayload by its steps (check ended before; a run of its own): %.2f s = archive written %.3f\n"
                    "                         + trial extraction %.3f + the rest %.3f (folders, startup files, extractor held)\n",
                    staging.Whole(), staging.Archive, staging.Trial, staging.Rest);
        std::printf("floor (copy tree once):  %7.2f s  (%.1f MB)\n", floor, floorBytes / 1e6);
        std::printf("update with backup:      %7.2f s  (every installed file moved aside, backup removed; faster round)\n",
                    withBackup);
        std::printf("update without backup:   %7.2f s  (%d old files deleted in %.2f s, then the copy; faster round)\n",
                    withoutBackup, oldFiles, deletion);
        std::printf("ratio with/without:      %7.3f\n", withBackup / withoutBackup);
        std::printf("peak working set:        %7.1f MiB\n", peak);
        std::printf("entries not installed:   %7zu\n", result.Failed.size());
        return result.Succeeded() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench-install: %s\n", error.what());
        return 1;
    }
}
