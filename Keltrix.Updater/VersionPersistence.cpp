// The version record's registry and manifest operations (Windows only).
#include "Keltrix.Updater/Version.h"

#include "Keltrix.Updater/UpdaterUtils.h"
#include "Keltrix.Vcl.Utils/IniFileUtils.h"
#include "Keltrix.Vcl.Utils/OtherUtils.h"

namespace {
// Where installations before the product key kept their version, read only.
constexpr const wchar_t* kOldKeyPath = L"SOFTWARE\\TVX\\";

std::wstring ReadProductValue(const wchar_t* aName)
{
    return OtherUtils::RegGetString(HKEY_CURRENT_USER, UpdaterUtils::kProductKeyPath, aName, true);
}

void WriteProductValue(const wchar_t* aName, const std::wstring& aValue)
{
    OtherUtils::RegWriteString(HKEY_CURRENT_USER, UpdaterUtils::kProductKeyPath, aName, aValue);
}

void WriteVersionNumbers(int32_t aPlatform, int32_t aVersion, int32_t aBuild)
{
    WriteProductValue(L"Platform", std::to_wstring(aPlatform));
    WriteProductValue(L"Version", std::to_wstring(aVersion));
    WriteProductValue(L"Build", std::to_wstring(aBuild));
}
}

void TVersion::SetCurrentVersionInfoIntoReg() const
{
    WriteVersionNumbers(fCurrentPlatform, fCurrentVersion, fCurrentBuild);
    WriteProductValue(L"FullVersion", fFullVersion);
    WriteProductValue(L"InstallPath", fInstallPath);
}

bool TVersion::GetCurrentVersionInfoFromReg()
{
    GetCorrectVersionData(ReadProductValue(L"Platform"), fCurrentPlatform);
    GetCorrectVersionData(ReadProductValue(L"Version"), fCurrentVersion);
    GetCorrectVersionData(ReadProductValue(L"Build"), fCurrentBuild);
    fFullVersion = ReadProductValue(L"FullVersion");
    fInstallPath = ReadProductValue(L"InstallPath");
    return fCurrentPlatform != 0 && fCurrentVersion != 0 && fCurrentBuild != 0;
}

bool TVersion::GetCurrentVersionInfoFromOldReg()
{
    const std::wstring vers = OtherUtils::RegGetString(HKEY_LOCAL_MACHINE, kOldKeyPath, L"Vers", true);
    const std::wstring build = OtherUtils::RegGetString(HKEY_LOCAL_MACHINE, kOldKeyPath, L"Build", true);
    fFullVersion = vers + L"." + build;
    UpdaterUtils::VersionSeparator(fFullVersion, fCurrentPlatform, fCurrentVersion, fCurrentBuild);
    fInstallPath = OtherUtils::RegGetString(HKEY_LOCAL_MACHINE, kOldKeyPath, L"InstallPath", true);
    return fCurrentPlatform != 0 && fCurrentVersion != 0 && fCurrentBuild != 0;
}

void TVersion::SetActualVersionInfoIntoReg() const
{
    WriteVersionNumbers(fActualPlatform, fActualVersion, fActualBuild);
    WriteProductValue(L"FullVersion", FullActualVersion());
    WriteProductValue(L"InstallPath", fInstallPath);
}

void TVersion::GetCurrentVersionInfoFromFile(const std::wstring& aFilePath)
{
    fFullVersion = UpdaterUtils::GetVersionInfoFromFile(aFilePath);
    UpdaterUtils::VersionSeparator(fFullVersion, fCurrentPlatform, fCurrentVersion, fCurrentBuild);
}

void TVersion::SetCurrentVersionInfoIntoFile(const std::wstring& aFilePath) const
{
    const std::wstring manifest = aFilePath + UpdaterUtils::kManifestFileName;
    IniFileUtils::IniFileStringWriter(manifest, UpdaterUtils::kVersionSection, L"Version",
                                      std::to_wstring(fCurrentPlatform) + L"." + std::to_wstring(fCurrentVersion));
    IniFileUtils::IniFileStringWriter(manifest, UpdaterUtils::kVersionSection, L"Build",
                                      std::to_wstring(fCurrentBuild));
}

void TVersion::GetActualVersionInfoFromFile(const std::wstring& aFilePath)
{
    UpdaterUtils::VersionSeparator(UpdaterUtils::GetVersionInfoFromFile(aFilePath), fActualPlatform,
                                   fActualVersion, fActualBuild);
}

void TVersion::SetLastWorkedVersionInfoIntoReg() const
{
    WriteProductValue(L"LastWorkedPlatform", std::to_wstring(fCurrentPlatform));
    WriteProductValue(L"LastWorkedVersion", std::to_wstring(fCurrentVersion));
    WriteProductValue(L"LastWorkedBuild", std::to_wstring(fCurrentBuild));
}

bool TVersion::GetLastWorkedVersionInfoFromReg()
{
    try {
        GetCorrectVersionData(ReadProductValue(L"LastWorkedPlatform"), fLastWorkedPlatform);
        GetCorrectVersionData(ReadProductValue(L"LastWorkedVersion"), fLastWorkedVersion);
        GetCorrectVersionData(ReadProductValue(L"LastWorkedBuild"), fLastWorkedBuild);
        return true;
    } catch (...) {
        return false;
    }
}
