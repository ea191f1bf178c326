#include "engine/Engine.h"

#include "engine/InstallationSequence.h"
#include "engine/ProcessList.h"
#include "engine/ProductLaunch.h"
#include "engine/ProductLaunch.h"
#include "engine/Staging.h"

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
