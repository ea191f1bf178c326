#include "Keltrix.Vcl.Utils/ExtractWith7Zip.h"

#include "Keltrix.Vcl.Utils/FileIOUtils.h"
#include "Keltrix.Vcl.Utils/FolderText.h"
#include "Keltrix.Vcl.Utils/ProgramRun.h"
#include "Keltrix.Vcl.Utils/SevenZipParameters.h"
#include "platform/FileSystem.h"
#include "platform/ThreadWindows.h"

#include <chrono>
#include <future>
#include <system_error>
#include <thread>

namespace {
// Runs the program on a worker thread and waits for it, running the calling
// thread's window messages at least twice a second meanwhile.
std::optional<DWORD> RunOnWorkerThread(const std::wstring& aProgram, const std::wstring& aParameters)
{
    std::packaged_task<std::optional<DWORD>()> run(
        [aProgram, aParameters] { return RunProgramAndWait(aProgram, aParameters, SW_HIDE, false); });
    std::future<std::optional<DWORD>> result = run.get_future();
    std::thread worker;
    try {
        worker = std::thread(std::move(run));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    do {
        RunPendingMessages();
    } while (result.wait_for(std::chrono::milliseconds(500)) != std::future_status::ready);
    worker.join();
    return result.get();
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
