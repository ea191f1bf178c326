#include "engine/Manifest.h"

#include "Keltrix.Vcl.Utils/IniFileUtils.h"

TManifestEntry ReadManifestEntry(const std::wstring& aManifestPath, const std::wstring& aSection)
{
    TManifestEntry entry;
    entry.InstallPath = IniFileUtils::IniFileStringReader(aManifestPath, aSection, L"InstallPath", L"");
    entry.FName = IniFileUtils::IniFileStringReader(aManifestPath, aSection, L"FName", aSection);
    // Read as an integer: 0 replaces, any other integer keeps, a word counts as 0.
    entry.ReadOnly = IniFileUtils::IniFileBoolReader(aManifestPath, aSection, L"ReadOnly", false);
    return entry;
}
