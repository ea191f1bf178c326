// Version texts read from manifest files (Windows: the platform's INI reader).
#include "Keltrix.Updater/UpdaterUtils.h"

#include "Keltrix.Vcl.Utils/IniFileUtils.h"

std::wstring UpdaterUtils::GetVersionInfoFromFile(const std::wstring& aFilePath)
{
    const std::wstring manifest = aFilePath + kManifestFileName;
    const std::wstring version = IniFileUtils::IniFileStringReader(manifest, kVersionSection, L"Version", L"0");
    const std::wstring build = IniFileUtils::IniFileStringReader(manifest, kVersionSection, L"Build", L"0");
    return version + L"." + build;
}

TUpdateType UpdaterUtils::GetUpdateTypeFromVersionFiles(const std::wstring& aVersionFilePath1,
                                                        const std::wstring& aVersionFilePath2)
{
    return GetUpdateTypeFromVersions(GetVersionInfoFromFile(aVersionFilePath1),
                                     GetVersionInfoFromFile(aVersionFilePath2));
}
