#include "tools/preview/PreviewEngine.h"

#include "installer/FolderRules.h"
#include "platform/MessagePump.h"
#include "engine/ProcessState.h"

#include <filesystem>
#include <fstream>

namespace {

const char* const PreviewManifest = "[VersionData]\r\nVersion=5.10\r\nBuild=158\r\n";

const wchar_t* const PreviewChangeLog =
    L"Сборка 5.10.158\r\n"
    L"  - Ускорена загрузка справочников.\r\n"
    L"  - Исправлена печать декларации на двух листах.\r\n"
    L"\r\n"
    L"Сборка 5.10.157\r\n"
    L"  - Новые формы отчётов.\r\n"
    L"  - Обновлён классификатор товаров.\r\n";

}  // namespace

void TPreviewEngine::WriteStartupFiles(const std::wstring& aFolder)
{
    // Only the manifest matters here: it names the version the wizard offers.
    std::ofstream manifest(std::filesystem::path(aFolder + L"verinfo.ini"), std::ios::binary | std::ios::trunc);
    manifest << PreviewManifest;
}

bool TPreviewEngine::IsProgramRunning(const std::wstring&)
{
    return false;
}

bool TPreviewEngine::StagePayload(const std::wstring& aInstallFolder)
{
    StagingFolder = WithTrailingBackslash(aInstallFolder + L"Harvex\\tmp\\");
    for (int poll = 0; poll < 3 && !AbortRequested; ++poll) PumpMessagesFor(500);
    return !AbortRequested;
}

std::wstring TPreviewEngine::LoadChangeLog()
{
    return PreviewChangeLog;
}

void TPreviewEngine::RunInstallation(TWizardForEngine& aWizard)
{
    AbortRequested = false;
    aWizard.ShowGauge(true);
    aWizard.SetGaugeMax(100);
    for (int percent = 0; percent <= 100 && !AbortRequested; percent += 5) {
        aWizard.SetGaugePosition(percent);
        aWizard.SetStatusLine(L"Копирование файлов программы ... " + std::to_wstring(percent) + L"%");
        PumpMessagesFor(100);
        while (fHoldOnProgress && percent == 40 && !AbortRequested) PumpMessagesFor(200);
    }
    if (AbortRequested) return;
    aWizard.SetStatusLine(L"");
    aWizard.ShowFinishPage();
}

void TPreviewEngine::LaunchInstalledProgram(const std::wstring&)
{
}
