#include "engine/Engine.h"

#include "engine/InstallationSequence.h"
#include "engine/ProcessList.h"
#include "engine/InstallLog.h"
#include "engine/ProductFacts.h"
#include "engine/ProductLaunch.h"
#include "engine/Rollback.h"
#include "engine/Staging.h"

#include <utility>

TInterruptedInstallation THarvexEngine::RestoreInterruptedInstallation(const std::wstring& aInstallFolder)
{
    const TInterruptedInstallation outcome = ::RestoreInterruptedInstallation(aInstallFolder + Product::StagingSubfolder);
    for (const std::wstring& path : outcome.NotRestored) LogEvent(L"Not put back: " + path);
    if (!outcome.NotRestored.empty()) LogEvent(L"Their earlier copies stay in " + outcome.BackupFolder);
    return outcome;
}

void THarvexEngine::WriteStartupFiles(const std::wstring& aFolder)
{
    ::WriteStartupFiles(fStore, aFolder);
}

void THarvexEngine::StartPayloadCheck()
{
    fStore.CheckInBackground(ArchivePayloads());
}

bool THarvexEngine::IsProgramRunning(const std::wstring& aExeName)
{
    return ::IsProgramRunning(aExeName);
}

bool THarvexEngine::StagePayload(const std::wstring& aInstallFolder)
{
    LogEvent(L"Step: Staging under " + aInstallFolder);
    const TStepTimer timer;
    const bool staged = ::StagePayload(fStore, aInstallFolder, fCheckNotice);
    LogEvent(staged ? L"Step done: Staging, the trial extraction yielded the product's executable (" + timer.Elapsed() + L")"
                    : L"Step failed: Staging, the trial extraction yielded no product executable (" + timer.Elapsed() + L")");
    return staged;
}

void THarvexEngine::SetPayloadCheckNotice(std::function<void(bool aChecking)> aNotice)
{
    fCheckNotice = std::move(aNotice);
}

std::wstring THarvexEngine::LoadChangeLog()
{
    return ::LoadChangeLog(fStore);
}

void THarvexEngine::RunInstallation(TWizardForEngine& aWizard)
{
    (void)::RunInstallation(aWizard, fStore);
}

void THarvexEngine::LaunchInstalledProgram(const std::wstring& aExePath)
{
    ::LaunchInstalledProgram(aExePath);
}
