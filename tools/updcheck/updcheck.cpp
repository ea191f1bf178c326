// Checks the update server by hand, through the update-client library:
//
//   updcheck <updates folder> [--test] [--build|--version] [--proxy-settings <file>]
//       runs the update check for the installed version (product key), prints the
//       installed and offered versions and the offered version's change text
//   updcheck --get <url> <file>
//       downloads one file with the download client, resuming from "<file>.parts"
//
// The update server is the product key's "UpdateServer" value. Progress goes to
// the console; Ctrl+C stops a download within a second, also while the server
// sends nothing, and a later call resumes it.
#include "AcHTTPClient/AcHTTPClient.h"
#include "Keltrix.Updater/DownloadException.h"
#include "Keltrix.Updater/UpdateChecker.h"
#include "Keltrix.Updater/UpdaterUtils.h"
#include "Keltrix.Vcl.Utils/FileIOUtils.h"
#include "Keltrix.Vcl.Utils/TextConv.h"
#include "platform/TickCount.h"
#include "platform/WinError.h"
#include "platform/WorkerThread.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

namespace {
std::atomic<TWorkerThread*> gActiveWork{nullptr};

void Print(const std::wstring& aText)
{
    const std::string bytes = WideToUtf8(aText);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

BOOL WINAPI OnConsoleControl(DWORD aEvent)
{
    if (aEvent != CTRL_C_EVENT && aEvent != CTRL_BREAK_EVENT) return FALSE;
    if (TWorkerThread* work = gActiveWork.load()) work->RequestCancel();
    return TRUE;
}

// How long a cancelled work may take to notice: a read that waits for a silent
// server only ends with the client's 30-second timeout.
constexpr DWORD kCancelGraceMs = 800;

// Runs aWork on a worker thread that Ctrl+C can cancel, and waits for it. A work
// that does not end within the grace time after Ctrl+C is left behind: aOnStuck
// says so and the process ends at once. Every byte received is in the partial file
// by then, and its origin record is only ever replaced whole.
void RunCancellable(const TWorkerThread::TWork& aWork, const std::wstring& aOnStuck)
{
    TWorkerThread work;
    if (!work.Start(aWork)) throw EOSError(L"Starting the worker thread", GetLastError());
    gActiveWork = &work;
    DWORD cancelledSince = 0;
    bool cancelled = false;
    while (WaitForSingleObject(work.Handle(), 100) == WAIT_TIMEOUT) {
        if (!cancelled && work.CancelRequested()) {
            cancelled = true;
            cancelledSince = TickCountMs();
        }
        if (cancelled && TickCountMs() - cancelledSince >= kCancelGraceMs) {
            Print(aOnStuck);
            ExitProcess(3);
        }
    }
    gActiveWork = nullptr;
    work.Join();
}

// One progress line, rewritten in place: the whole file's bytes and the rate.
TAcHTTPProgress ConsoleProgress(TAcHTTPClient& aClient, const TWorkerThread::TCancelSignal& aCancel)
{
    return [&aClient, &aCancel](TWinHttpClient*, int64_t AStartPosition, int64_t AEndPosition, int64_t,
                              int64_t AReadCount, int64_t ATimeStart, int64_t ATime, bool& Abort) {
        if (aCancel.Requested()) aClient.SetCancelDownload(true);
        Abort = aClient.CancelDownload();
        static int64_t lastShown = -1;
        if (AReadCount != 0 && ATime - lastShown < 250 && AStartPosition + AReadCount != AEndPosition) return;
        lastShown = ATime;
        const double seconds = static_cast<double>(ATime - ATimeStart) / 1000.0;
        const double rate = seconds > 0 ? static_cast<double>(AReadCount) / seconds / 1048576.0 : 0.0;
        wchar_t line[160];
        swprintf(line, 160, L"\r%lld of %lld bytes (from %lld), %.1f MiB/s   ",
                 static_cast<long long>(AStartPosition + AReadCount), static_cast<long long>(AEndPosition),
                 static_cast<long long>(AStartPosition), rate);
        Print(line);
    };
}

std::wstring VersionText(int32_t aPlatform, int32_t aVersion, int32_t aBuild)
{
    return std::to_wstring(aPlatform) + L"." + std::to_wstring(aVersion) + L"." + std::to_wstring(aBuild);
}

int Download(const std::wstring& aUrl, const std::wstring& aFile)
{
    TAcHTTPClient client;
    bool completed = false;
    const uint32_t started = TickCountMs();
    const std::wstring kept = L".parts is kept for the next call";
    RunCancellable([&](const TWorkerThread::TCancelSignal& aCancel) {
        client.SetOnProgress(ConsoleProgress(client, aCancel));
        try {
            completed = client.Download(aUrl, aFile);
        } catch (const THTTPClientException&) {
            throw;
        } catch (const std::exception& e) {
            // A line cut mid-body ends here too; the bytes so far stay in the partial file.
            Print(L"\n" + Utf8ToWide(e.what()));
        }
        client.SetOnProgress({});
    }, L"\nStopped: " + aFile + kept + L"\n");
    const std::wstring elapsed = L" (" + std::to_wstring(TickCountMs() - started) + L" ms)\n";
    Print(completed ? L"\nComplete: " + aFile + elapsed
                    : L"\nNot complete: " + aFile + kept + elapsed);
    return completed ? 0 : 3;
}

int Check(const std::wstring& aUpdatesPath, bool aTest, TUpdateType aType, const std::wstring& aSettings)
{
    std::wstring updatesPath = aUpdatesPath;
    if (!updatesPath.empty() && updatesPath.back() != L'\\') updatesPath += L'\\';
    if (!updatesPath.empty()) FileIOUtils::CreateDirectory(updatesPath);
    auto client = std::make_shared<TAcHTTPClient>();
    TUpdateChecker checker(updatesPath, client, aTest);
    Print(L"Update server: " + checker.ServerAddress() + (aTest ? L" (test tree)\n" : L"\n"));
    bool offered = false;
    RunCancellable([&](const TWorkerThread::TCancelSignal& aCancel) {
        client->SetOnProgress(ConsoleProgress(*client, aCancel));
        offered = checker.CheckUpdate(aType);
        client->SetOnProgress({});
    }, L"\nStopped\n");
    const TVersion& version = checker.Version();
    if (!offered) {
        Print(L"\nNo installed version in HKEY_CURRENT_USER\\" + std::wstring(UpdaterUtils::kProductKeyPath) + L"\n");
        return 1;
    }
    Print(L"\nInstalled: " + VersionText(version.CurrentPlatform(), version.CurrentVersion(), version.CurrentBuild()) +
          L"\nOffered:   " + version.FullActualVersion() + (version.DiffVersion() ? L"\n" : L" (no update)\n"));

    // The change text comes through the library's own road: check again, fetch, unpack.
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring appPath = program;
    appPath.erase(appPath.find_last_of(L'\\') + 1);
    const std::wstring text = UpdaterUtils::GetUpdateChangesFileText(appPath, updatesPath, aType, aTest, aSettings);
    Print(text.empty() ? L"No change text (the archive could not be unpacked)\n" : L"Change text:\n" + text);
    return 0;
}

int Usage()
{
    Print(L"usage: updcheck <updates folder> [--test] [--build|--version] [--proxy-settings <file>]\n"
          L"       updcheck --get <url> <file>\n");
    return 2;
}
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    try {
        if (argc == 4 && std::wstring(argv[1]) == L"--get") return Download(argv[2], argv[3]);
        if (argc < 2 || argv[1][0] == L'-') return Usage();
        bool test = false;
        TUpdateType type = TUpdateType::utBuild;
        std::wstring settings;
        for (int i = 2; i < argc; ++i) {
            const std::wstring option = argv[i];
            if (option == L"--test") test = true;
            else if (option == L"--build") type = TUpdateType::utBuild;
            else if (option == L"--version") type = TUpdateType::utVersion;
            else if (option == L"--proxy-settings" && i + 1 < argc) settings = argv[++i];
            else return Usage();
        }
        return Check(argv[1], test, type, settings);
    } catch (const THTTPClientException& e) {
        Print(L"\nTHTTPClientException, code " + std::to_wstring(static_cast<int>(e.ErrorCode())) + L": " + e.Message() + L"\n");
    } catch (const TDownloadException& e) {
        Print(L"\nTDownloadException, code " + std::to_wstring(static_cast<int>(e.ErrorCode())) + L": " + e.Message() + L"\n");
    } catch (const std::exception& e) {
        Print(L"\n" + Utf8ToWide(e.what()) + L"\n");
    }
    return 1;
}
