// Measures one installation through the installer's real window: the wall time
// from "Установить" to the Finish page, the processor time the installer uses
// while it waits for the E-Imzo setup, and, in the same run, the time of copying
// the installed tree once.
//   bench-sequence <installer.exe> <install folder ending with TVX\>
// The E-Imzo setup of the payload must close itself (DEMO_AUTOCLOSE_SECONDS).
#include "InstallerDriver.h"
#include "installer/ControlIds.h"
#include "platform/TextConv.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

using namespace installer_driver;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

void Print(const std::wstring& aText)
{
    const std::string bytes = WideToUtf8(aText + L"\n");
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

double Seconds(Clock::duration aDuration)
{
    return std::chrono::duration<double>(aDuration).count();
}

// Kernel and user time of a process so far, in seconds.
double ProcessorSeconds(HANDLE aProcess)
{
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(aProcess, &created, &ended, &kernel, &user)) return 0;
    const auto value = [](const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(value(kernel) + value(user)) / 1e7;
}

std::wstring Fixed(double aValue, int aDecimals)
{
    wchar_t text[64];
    swprintf(text, 64, L"%.*f", aDecimals, aValue);
    return text;
}

// The staging folder "Harvex\tmp" and what lies below it.
bool IsStaging(const std::filesystem::path& aRelative)
{
    auto part = aRelative.begin();
    if (part == aRelative.end() || *part != L"Harvex") return false;
    ++part;
    return part != aRelative.end() && *part == L"tmp";
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        Print(L"usage: bench-sequence <installer.exe> <install folder>");
        return 2;
    }
    const std::wstring installFolder = argv[2];
    TInstallerRun run(argv[1]);
    if (!run.Started() || !run.WaitForWizard(120s) || !run.WaitForPage(TPage::Welcome, 60s)) {
        Print(L"the installer's window did not appear");
        return 1;
    }
    run.SetText(idDiredt1, installFolder);
    run.Press(idNext);
    if (!run.WaitForPage(TPage::Components, 60s)) return 1;
    run.Press(idNext);
    if (!run.WaitForPage(TPage::News, 60s)) return 1;

    const auto start = Clock::now();
    run.Press(idNext);  // "Установить"
    // Poll closely: the wall time is read from these looks.
    Clock::time_point setupShown{}, setupGone{};
    double cpuAtWaitStart = 0, cpuAtWaitEnd = 0;
    bool waitStarted = false;
    while (run.ActivePage() != TPage::Finish) {
        if (WaitForSingleObject(run.ProcessHandle(), 0) == WAIT_OBJECT_0 || Seconds(Clock::now() - start) > 3600) {
            Print(L"the installation did not reach the Finish page");
            for (const auto& box : run.MessageBoxes()) Print(L"message: " + box.Text);
            return 1;
        }
        const bool setupOnScreen = FindWindowTitled(L"E-Imzo") != nullptr;
        if (setupOnScreen && setupShown == Clock::time_point{}) setupShown = Clock::now();
        // The process-list wait begins once the three-second wait window has closed.
        if (setupOnScreen && !waitStarted && Clock::now() - setupShown > 3500ms) {
            waitStarted = true;
            cpuAtWaitStart = ProcessorSeconds(run.ProcessHandle());
            setupGone = Clock::now();  // reused below as the wait's start
            Print(L"eimzo-wait-start");
        }
        if (!setupOnScreen && waitStarted && cpuAtWaitEnd == 0) {
            cpuAtWaitEnd = ProcessorSeconds(run.ProcessHandle());
            const double waited = Seconds(Clock::now() - setupGone);
            Print(L"eimzo-wait-end");
            Print(L"E-Imzo wait: " + Fixed(waited, 1) + L" s watched, installer processor time " +
                  Fixed((cpuAtWaitEnd - cpuAtWaitStart) * 1000 / waited, 1) + L" ms per second of waiting (" +
                  Fixed((cpuAtWaitEnd - cpuAtWaitStart) * 100 / waited, 2) + L" % of one core)");
            setupGone = Clock::now();
        }
        std::this_thread::sleep_for(20ms);
    }
    const double sequence = Seconds(Clock::now() - start);
    const double setupTime = setupShown == Clock::time_point{} ? 0 : Seconds(setupGone - setupShown);
    const std::wstring finishText = run.TextOf(idLbl5);
    run.Press(idNext);
    run.WaitForExit(60s);

    // The floor: the installed tree copied once, file by file, on the same volume.
    namespace fs = std::filesystem;
    const fs::path from(installFolder), to(installFolder.substr(0, installFolder.size() - 1) + L"-copy");
    std::error_code error;
    fs::remove_all(to, error);
    unsigned long long bytes = 0;
    unsigned files = 0;
    const auto copyStart = Clock::now();
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), from);
        if (IsStaging(relative)) continue;
        if (it->is_directory()) {
            fs::create_directories(to / relative);
        } else {
            CopyFileW(it->path().c_str(), (to / relative).c_str(), TRUE);
            bytes += it->file_size();
            ++files;
        }
    }
    const double copy = Seconds(Clock::now() - copyStart);
    fs::remove_all(to, error);

    Print(L"Finish page: " + finishText);
    Print(L"installed tree: " + std::to_wstring(files) + L" files, " + Fixed(bytes / 1e6, 1) + L" MB");
    Print(L"sequence, \"Установить\" to the Finish page: " + Fixed(sequence, 2) + L" s");
    Print(L"  of which the E-Imzo setup on screen: " + Fixed(setupTime, 2) +
          L" s; the sequence without it and without the two 3-s wait windows: " +
          Fixed(sequence - setupTime - 6, 2) + L" s");
    Print(L"copying the installed tree once: " + Fixed(copy, 2) + L" s");
    return 0;
}
