#include "engine/Extraction.h"

#include "engine/ExtractorCommand.h"
#include "engine/Folders.h"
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
void ExtractorWorker(const std::wstring& aProgram, const std::wstring& aParameters, std::atomic<bool>& aStarted)
{
    aStarted = RunProcessAndWait(aProgram, aParameters, SW_HIDE);
}

namespace {
// How often a watched extraction reports its progress.
constexpr DWORD kProgressTickMs = 250;
}  // namespace

TExtractionEnd ExtractArchive(const std::wstring& aArchive, const std::wstring& aMask,
                              const std::wstring& aDestination, const std::function<void()>& aProgress)
{
    if (!SetCurrentFolder(FolderOf(aArchive))) return TExtractionEnd::eeNotStarted;
    PrepareFolder(aDestination);

    // The worker gets its own copies: it may outlive this call when the user
    // abandons the wait, and the staging folder text is the window thread's.
    auto started = std::make_shared<std::atomic<bool>>(false);
    TWorkerThread worker;
    const bool running = worker.Start([program = StagingFolder + Product::ExtractorFile,
                                       parameters = ExtractorParameters(aArchive, aMask, aDestination),
                                       started](const TWorkerThread::TCancelSignal&) {
        ExtractorWorker(program, parameters, *started);
    });
    if (!running) return TExtractionEnd::eeNotStarted;
    if (!WaitPumpingMessages(worker.Handle(), AbortRequested, kProgressTickMs, aProgress)) {
        worker.Abandon();  // the extractor runs on; the window thread does not wait for it
        return TExtractionEnd::eeAbandoned;
    }
    return *started ? TExtractionEnd::eeFinished : TExtractionEnd::eeNotStarted;
}
