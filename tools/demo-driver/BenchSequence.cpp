// Measures one installation through the installer's real window: the wall time
// from "Установить" to the Finish page and, in the same run, the time of copying
// the installed tree once. It prints markers around an idle stretch and around
// the E-Imzo wait, between which the caller reads the processor time of the
// installer and of the wineserver from the system (Wine's own process times of
// another process are not reliable).
//   bench-sequence <installer.exe> <install folder ending with TVX\>
// Each look at the installer's window costs the installer and the wineserver
// some work (under Wine about 8 ms of processor time per look), so while the
// processor time is measured the window is looked at once a second only; the
// idle baseline shows what those looks cost.
// The E-Imzo setup of the payload must close itself (DEMO_AUTOCLOSE_SECONDS).
#include "InstallerDriver.h"
#include "installer/ControlIds.h"
#include "platform/TextConv.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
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
        Print(L"usage: bench-sequence <installer.exe> <install folder> [<picture.bmp taken mid-extraction>]");
        return 2;
    }
    const std::wstring extractionPicture = argc > 3 ? argv[3] : L"";
    const std::wstring installFolder = argv[2];
    constexpr auto kLook = 100ms, kQuietLook = 1000ms;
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

    // A baseline: the installer idle on the What's-new page, looked at as often
    // as during the E-Imzo wait below. The processor times are read by the
    // caller from the markers.
    Print(L"idle-start");
    for (const auto idleStart = Clock::now(); Clock::now() - idleStart < 6s;) {
        run.ActivePage();
        FindWindowTitled(L"E-Imzo");
        std::this_thread::sleep_for(kQuietLook);
    }
    Print(L"idle-end");

    const auto start = Clock::now();
    run.Press(idNext);  // "Установить"
    // Poll closely: the wall time is read from these looks.
    Clock::time_point setupShown{}, waitStart{}, setupGone{};
    bool pictured = extractionPicture.empty();
    // The window's longest answer to a sent message, overall and while an archive is
    // unpacked (the gauge then counts 1000 steps).
    // And while the staging (the payload's check, the archive's write, the trial
    // extraction) keeps the What's-new page up.
    double slowestAnswer = 0, slowestExtracting = 0, slowestStaging = 0;
    std::wstring slowestStep;
    // The time the installer's own wait window stood alone (its wait after the remote-assistance
    // tool; the one after the E-Imzo setup's start lies within the setup's time on screen).
    double waitWindowAlone = 0;
    Clock::time_point lastLook = Clock::now();
    for (TPage page = run.ActivePage(); page != TPage::Finish; page = run.ActivePage()) {
        const bool staging = page == TPage::News;
        const HWND gauge = run.Control(idG1);
        const bool extracting = IsWindowVisible(gauge) && SendMessageW(gauge, PBM_GETRANGE, FALSE, 0) == 1000;
        const auto asked = Clock::now();
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(run.Wizard(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
        const double answer = Seconds(Clock::now() - asked);
        if (answer > slowestAnswer) {
            slowestAnswer = answer;
            // What the page says as the window answers again: the step that held it.
            slowestStep = run.TextOf(idLbl4) + L" | " + run.TextOf(idLbl6);
        }
        if (extracting) slowestExtracting = std::max(slowestExtracting, answer);
        if (staging) slowestStaging = std::max(slowestStaging, answer);
        // A picture of the gauge part-way while the product is unpacked.
        if (!pictured && extracting) {
            const int position = static_cast<int>(SendMessageW(gauge, PBM_GETPOS, 0, 0));
            if (position >= 150 && position <= 850 && run.SaveScreenshot(extractionPicture)) {
                pictured = true;
                Print(L"gauge during the extraction: " + std::to_wstring(position) + L" of 1000, picture " +
                      extractionPicture);
            }
        }
        if (WaitForSingleObject(run.ProcessHandle(), 0) == WAIT_OBJECT_0 || Seconds(Clock::now() - start) > 3600) {
            Print(L"the installation did not reach the Finish page");
            for (const auto& box : run.MessageBoxes()) Print(L"message: " + box.Text);
            return 1;
        }
        const bool setupOnScreen = FindWindowTitled(L"E-Imzo") != nullptr;
        const HWND waitWindow = FindWindowTitled(L"Запуск приложения ...");
        const auto looked = Clock::now();
        if (!setupOnScreen && waitWindow != nullptr && IsWindowVisible(waitWindow))
            waitWindowAlone += Seconds(looked - lastLook);
        lastLook = looked;
        if (setupOnScreen && setupShown == Clock::time_point{}) setupShown = Clock::now();
        // The process-list wait begins once the three-second wait window has closed.
        if (setupOnScreen && waitStart == Clock::time_point{} && Clock::now() - setupShown > 3500ms) {
            waitStart = Clock::now();
            Print(L"eimzo-wait-start");
        }
        if (!setupOnScreen && waitStart != Clock::time_point{} && setupGone == Clock::time_point{}) {
            setupGone = Clock::now();
            Print(L"eimzo-wait-end");
        }
        std::this_thread::sleep_for(setupOnScreen ? kQuietLook : kLook);
    }
    const double sequence = Seconds(Clock::now() - start);
    const double setupTime = setupGone == Clock::time_point{} ? 0 : Seconds(setupGone - setupShown);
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
          L" s; the installer's wait window alone: " + Fixed(waitWindowAlone, 2) +
          L" s; the sequence without both: " + Fixed(sequence - setupTime - waitWindowAlone, 2) + L" s");
    Print(L"copying the installed tree once: " + Fixed(copy, 2) + L" s");
    Print(L"longest answer of the window to a sent message: " + Fixed(slowestExtracting * 1000, 0) +
          L" ms while an archive was unpacked, " + Fixed(slowestStaging * 1000, 0) +
          L" ms during the staging (payload check, archive write, trial extraction), " + Fixed(slowestAnswer * 1000, 0) +
          L" ms in the whole installation (the page then: " + slowestStep + L")");
    return 0;
}
