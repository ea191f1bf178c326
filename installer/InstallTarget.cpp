#include "installer/InstallTarget.h"

#include "Keltrix.Updater/Version.h"
#include "engine/PathText.h"
#include "engine/ProductFacts.h"
#include "installer/DriveProbe.h"
#include "platform/Files.h"

TInstallTarget DecideInstallTarget(TVersion& aVersions)
{
    aVersions.GetCurrentVersionInfoFromReg();
    const std::wstring& installed = aVersions.InstallPath();
    const bool productFound = !installed.empty() && FileExists(installed + Product::FolderName + Product::ExeName);
    const TSetupMode mode = DecideSetupMode(productFound, aVersions.DiffVersion());
    if (mode != TSetupMode::smNewInstall) return {mode, installed};
    // A recorded path without its backslash would run into the names appended to it.
    return {mode, installed.empty() ? DefaultInstallFolder() : WithTrailingBackslash(installed)};
}
