#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

// How an extraction ended for the caller. Success is judged from what is on
// disk; this only tells whether the extractor ran to its end.
enum class TExtractionEnd {
    eeFinished,    // the extractor ran and ended
    eeNotStarted,  // the archive's folder, the worker or the extractor could not be started
    eeAbandoned,   // AbortRequested ended the wait; the extractor runs on by itself
};

// Unpacks the files of aArchive that match aMask into aDestination (created
// first) with the extractor StagingFolder + "unrar.exe", run hidden by a worker
// thread. Waits for its end while window messages run; returns at once when
// AbortRequested is or becomes set. The archive's folder becomes the current folder.
TExtractionEnd ExtractArchive(const std::wstring& aArchive, const std::wstring& aMask,
                              const std::wstring& aDestination);

// The extraction worker's procedure: RunProcessAndWait with the window
// hidden; aStarted tells whether the extractor could be started, aExitCode
// what it ended with.
void ExtractorWorker(const std::wstring& aProgram, const std::wstring& aParameters, std::atomic<bool>& aStarted,
                     std::atomic<uint32_t>& aExitCode);

// Starts aProgram with aParameters in its own console at normal priority, in
// the program's folder, its window shown as aShow says, and waits for its end.
// False when it could not be started. The exit code is not looked at.
bool RunProcessAndWait(const std::wstring& aProgram, const std::wstring& aParameters, WORD aShow,
                       uint32_t* aExitCode = nullptr);
