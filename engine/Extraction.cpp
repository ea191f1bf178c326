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

bool RunProcessAndWait(const std::wstring& aProgram, const std::wstring& aParameters, WORD aShow)
{
    TKernelHandle process = StartProgram(ProgramCommandLine(aProgram, aParameters), FolderOf(aProgram), aShow);
    if (!process) return false;
    WaitForProgramEnd(process.Get());
    return true;
}

// The worker thread's work: runs the extractor hidden and waits for its end.
// It gets copies of everything it reads and touches no window and no shared text.
void ExtractorWorker(const std::wstring& aProgram, const std::wstring& aParameters, TExtractorRun& aRun,
                     const std::function<bool()>& aCancelled)
{
    TKernelHandle process = StartProgram(ProgramCommandLine(aProgram, aParameters), FolderOf(aProgram), SW_HIDE);
    if (!process) return;
    aRun.Started = true;
    // The cancel request is looked at a few times a second; an abandoned
    // extraction must not write on while its folder is cleared.
    while (WaitForSingleObject(process.Get(), 100) == WAIT_TIMEOUT) {
        if (aCancelled()) {
            TerminateProcess(process.Get(), ERROR_CANCELLED);
            break;
        }
    }
    aRun.ExitCode = WaitForProgramEnd(process.Get());
}

namespace {
// How often a watched extraction reports its progress.
constexpr DWORD kProgressTickMs = 250;

// The extractor's command line goes into the log with the password masked (LogLine masks it).
TExtractionEnd Logged(TExtractionEnd aEnd, uint32_t aExitCode, const TStepTimer& aTimer)
{
    switch (aEnd) {
    case TExtractionEnd::eeFinished:
    case TExtractionEnd::eeFailed:
        LogEvent(L"Extractor exit code " + std::to_wstring(aExitCode) + L" (" + aTimer.Elapsed() + L")");
        break;
    case TExtractionEnd::eeNotStarted:
        LogEvent(L"Extractor not started");
        break;
    case TExtractionEnd::eeAbandoned:
        LogEvent(L"Extraction abandoned; the extractor was ended (" + aTimer.Elapsed() + L")");
        break;
    }
    return aEnd;
}
}  // namespace

TExtractionEnd ExtractArchive(const std::wstring& aArchive, const std::wstring& aMask,
                              const std::wstring& aDestination, uint32_t* aExitCode,
                              const std::function<void()>& aProgress)
{
    const TStepTimer timer;
    LogEvent(L"Extractor: " + ProgramCommandLine(StagingFolder + Product::ExtractorFile,
                                                  ExtractorParameters(aArchive, aMask, aDestination)));
    if (!SetCurrentFolder(FolderOf(aArchive))) return Logged(TExtractionEnd::eeNotStarted, 0, timer);
    PrepareFolder(aDestination);

    // The worker gets its own copies: it may outlive this call when the user
    // abandons the wait, and the staging folder text is the window thread's.
    auto run = std::make_shared<TExtractorRun>();
    TWorkerThread worker;
    const bool running = worker.Start([program = StagingFolder + Product::ExtractorFile,
                                       parameters = ExtractorParameters(aArchive, aMask, aDestination),
                                       run](const TWorkerThread::TCancelSignal& aCancel) {
        ExtractorWorker(program, parameters, *run, [&aCancel] { return aCancel.Requested(); });
    });
    if (!running) return Logged(TExtractionEnd::eeNotStarted, 0, timer);
    if (!WaitPumpingMessages(worker.Handle(), AbortRequested, kProgressTickMs, aProgress)) {
        // The extractor is ended and waited for before anyone touches its folder.
        worker.RequestCancel();
        worker.Join();
        if (aExitCode != nullptr) *aExitCode = run->ExitCode;
        return Logged(TExtractionEnd::eeAbandoned, run->ExitCode, timer);
    }
    if (!run->Started) return Logged(TExtractionEnd::eeNotStarted, 0, timer);
    if (aExitCode != nullptr) *aExitCode = run->ExitCode;
    return Logged(run->ExitCode == 0 ? TExtractionEnd::eeFinished : TExtractionEnd::eeFailed, run->ExitCode, timer);
}
