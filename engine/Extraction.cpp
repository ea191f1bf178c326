#include "engine/Extraction.h"

#include "engine/ExtractorCommand.h"
#include "engine/Folders.h"
#include "engine/InstallLog.h"
#include "engine/PathText.h"
#include "engine/ProcessState.h"
#include "engine/ProductFacts.h"
#include "platform/Files.h"
#include "platform/MessagePump.h"
#include "platform/Processes.h"
#include "platform/WorkerThread.h"

#include <memory>

bool RunProcessAndWait(const std::wstring& aProgram, const std::wstring& aParameters, WORD aShow,
                       uint32_t* aExitCode)
{
    TKernelHandle process = StartProgram(ProgramCommandLine(aProgram, aParameters), FolderOf(aProgram), aShow);
    if (!process) return false;
    const uint32_t exitCode = WaitForProgramEnd(process.Get());
    if (aExitCode != nullptr) *aExitCode = exitCode;
    return true;
}

// The worker thread's work: runs the extractor hidden and waits for its end.
// It gets copies of everything it reads and touches no window and no shared text.
void ExtractorWorker(const std::wstring& aProgram, const std::wstring& aParameters, std::atomic<bool>& aStarted,
                     std::atomic<uint32_t>& aExitCode)
{
    uint32_t exitCode = 0;
    aStarted = RunProcessAndWait(aProgram, aParameters, SW_HIDE, &exitCode);
    aExitCode = exitCode;
}

namespace {
// The extractor's command line goes into the log with the password masked (LogLine masks it).
TExtractionEnd Logged(TExtractionEnd aEnd, uint32_t aExitCode, const TStepTimer& aTimer)
{
    switch (aEnd) {
    case TExtractionEnd::eeFinished:
        LogEvent(L"Extractor exit code " + std::to_wstring(aExitCode) + L" (" + aTimer.Elapsed() + L")");
        break;
    case TExtractionEnd::eeNotStarted:
        LogEvent(L"Extractor not started");
        break;
    case TExtractionEnd::eeAbandoned:
        LogEvent(L"Extraction abandoned; the extractor runs on");
        break;
    }
    return aEnd;
}
}  // namespace

TExtractionEnd ExtractArchive(const std::wstring& aArchive, const std::wstring& aMask,
                              const std::wstring& aDestination)
{
    const TStepTimer timer;
    LogEvent(L"Extractor: " + ProgramCommandLine(StagingFolder + Product::ExtractorFile,
                                                  ExtractorParameters(aArchive, aMask, aDestination)));
    if (!SetCurrentFolder(FolderOf(aArchive))) return Logged(TExtractionEnd::eeNotStarted, 0, timer);
    PrepareFolder(aDestination);

    // The worker gets its own copies: it may outlive this call when the user
    // abandons the wait, and the staging folder text is the window thread's.
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto exitCode = std::make_shared<std::atomic<uint32_t>>(0);
    TWorkerThread worker;
    const bool running = worker.Start([program = StagingFolder + Product::ExtractorFile,
                                       parameters = ExtractorParameters(aArchive, aMask, aDestination),
                                       started, exitCode](const TWorkerThread::TCancelSignal&) {
        ExtractorWorker(program, parameters, *started, *exitCode);
    });
    if (!running) return Logged(TExtractionEnd::eeNotStarted, 0, timer);
    if (!WaitPumpingMessages(worker.Handle(), AbortRequested)) {
        worker.Abandon();  // the extractor runs on; the window thread does not wait for it
        return Logged(TExtractionEnd::eeAbandoned, 0, timer);
    }
    return Logged(*started ? TExtractionEnd::eeFinished : TExtractionEnd::eeNotStarted, *exitCode, timer);
}
