#include "Keltrix.Vcl.Utils/ExtractWith7Zip.h"

#include "Keltrix.Vcl.Utils/FileIOUtils.h"
#include "Keltrix.Vcl.Utils/FolderText.h"
#include "Keltrix.Vcl.Utils/ProgramRun.h"
#include "Keltrix.Vcl.Utils/SevenZipParameters.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <memory>

namespace {
// Runs the program on a worker thread and waits for it while the calling
// thread's window messages run.
std::optional<DWORD> RunOnWorkerThread(const std::wstring& aProgram, const std::wstring& aParameters)
{
    // Shared with the worker, which would outlive a failed wait.
    auto exitCode = std::make_shared<std::optional<DWORD>>();
    TWorkerThread worker;
    if (!worker.Start([aProgram, aParameters, exitCode](const TWorkerThread::TCancelSignal&) {
            *exitCode = RunProgramAndWait(aProgram, aParameters, SW_HIDE, false);
        }))
        return std::nullopt;
    static const std::atomic<bool> kNeverStop{false};
    if (!WaitPumpingMessages(worker.Handle(), kNeverStop)) {
        worker.Abandon();
        return std::nullopt;
    }
    return *exitCode;
}
}

bool ExtractWith7Zip(const std::wstring& aProgramFolder, const std::wstring& aArchive, const std::wstring& aMask,
                     const std::wstring& aDestination, const std::wstring& aPassword)
{
    if (!SetCurrentFolder(FolderOf(aArchive))) return false;
    if (!FileIOUtils::FileExist(aArchive)) return false;

    const std::wstring target = AddSlash(aDestination) + aMask;
    try {
        FileIOUtils::DeleteFile(target);
    } catch (const std::exception&) {
        return false;  // an old copy left in place would pass for the new one
    }
    if (!FileIOUtils::CreateDirectory(aDestination)) return false;

    const auto exitCode = RunOnWorkerThread(aProgramFolder + L"7z.exe",
                                            SevenZipParameters(aArchive, aMask, aDestination, aPassword));
    if (!exitCode) return false;
    if (HasWildcard(aMask)) return *exitCode == 0;
    return FileIOUtils::FileExist(target) && FileIOUtils::GetFileSizeInt64(target) > 0;
}
