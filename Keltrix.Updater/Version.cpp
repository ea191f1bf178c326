#include "Keltrix.Updater/Version.h"

#include "Keltrix.Updater/UpdaterUtils.h"

bool TVersion::DiffVersion() const
{
    return fCurrentPlatform != fActualPlatform || fCurrentVersion != fActualVersion || fCurrentBuild != fActualBuild;
}

std::wstring TVersion::FullActualVersion() const
{
    return UpdaterUtils::FullVersionText(fActualPlatform, fActualVersion, fActualBuild);
}

void TVersion::GetCorrectVersionData(const std::wstring& inValue, int32_t& outValue) const
{
    UpdaterUtils::GetCorrectVersionData(inValue, outValue);
}
