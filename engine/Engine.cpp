#include "engine/Engine.h"

#include "engine/InstallationSequence.h"
#include "engine/ProcessList.h"
#include "engine/ProductFacts.h"
#include "engine/ProductLaunch.h"
#include "engine/Rollback.h"
#include "engine/Staging.h"

bool THarvexEngine::RestoreInterruptedInstallation(const std::wstring& aInstallFolder)
{
    return ::RestoreInterruptedInstallation(aInstallFolder + Product::StagingSubfolder).Found;
}

void THarvexEngine::WriteStartupFiles(const std::wstring& aFolder)
{
    ::WriteStartupFiles(fStore, aFolder);
}

bool THarvexEngine::IsProgramRunning(const std::wstring& aExeName)
{
    return ::IsProgramRunning(aExeName);
}

bool THarvexEngine::StagePayload(const std::wstring& aInstallFolder)
{
    return ::StagePayload(fStore, aInstallFolder);
}

std::wstring THarvexEngine::LoadChangeLog()
{
    return ::LoadChangeLog(fStore);
}

void THarvexEngine::RunInstallation(TWizardForEngine& aWizard)
{
    ::RunInstallation(aWizard, fStore);
}

void THarvexEngine::LaunchInstalledProgram(const std::wstring& aExePath)
{
    ::LaunchInstalledProgram(aExePath);
}
