#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// How an extraction ended for the caller.
enum class TExtractionEnd {
    eeFinished,    // the extractor ran and ended with exit code 0
    eeFailed,      // the extractor ran and ended with another exit code
    eeNotStarted,  // the archive's folder, the worker or the extractor could not be started
    eeAbandoned,   // AbortRequested ended the wait; the extractor was ended before the return
};

// Unpacks the files of aArchive that match aMask into aDestination (created
// first) with the extractor StagingFolder + "unrar.exe", run hidden by a worker
// thread. Waits for its end while window messages run. When AbortRequested is
// or becomes set the extractor is ended, and waited for, before the return, so
// nothing writes into the destination afterwards. The archive's folder becomes
// the current folder. aExitCode, when given, receives the extractor's exit code.
// aProgress, when given, runs a few times a second during the wait and once at its end.
TExtractionEnd ExtractArchive(const std::wstring& aArchive, const std::wstring& aMask,
                              const std::wstring& aDestination, uint32_t* aExitCode = nullptr,
                              const std::function<void()>& aProgress = nullptr);

// What the extraction worker learnt of the extractor.
struct TExtractorRun {
    std::atomic<bool> Started{false};
    std::atomic<uint32_t> ExitCode{0};
};

// The extraction worker's procedure: starts the extractor hidden and waits for
// its end; ends it once aCancelled says so, and waits for that end too.
void ExtractorWorker(const std::wstring& aProgram, const std::wstring& aParameters, TExtractorRun& aRun,
                     const std::function<bool()>& aCancelled);

// Starts aProgram with aParameters in its own console at normal priority, in
// the program's folder, its window shown as aShow says, and waits for its end.
// False when it could not be started. The exit code is not looked at.
bool RunProcessAndWait(const std::wstring& aProgram, const std::wstring& aParameters, WORD aShow);
