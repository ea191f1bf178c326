#include "engine/Manifest.h"

#include "Keltrix.Vcl.Utils/IntText.h"
#include "engine/TextCase.h"

TManifest TManifest::Load(const std::wstring& aManifestPath) { return TManifest(TIniText::Load(aManifestPath)); }

TManifest TManifest::Parse(std::string_view aBytes) { return TManifest(TIniText::Parse(aBytes)); }

TManifestEntry TManifest::Entry(const std::wstring& aSection) const
{
    // An empty value reads as the default, as with the INI helpers.
    const auto text = [&](const wchar_t* aKey, const std::wstring& aDefault) {
        auto value = fIni.Value(aSection, aKey);
        return value && !value->empty() ? *value : aDefault;
    };
    TManifestEntry entry;
    entry.InstallPath = text(L"InstallPath", L"");
    entry.FName = text(L"FName", aSection);
    const auto keep = TryIniIntegerToInt(text(L"ReadOnly", L"0"));
    entry.ReadOnly = keep && *keep != 0;
    // Decimal digits only; anything else gives no size.
    const std::wstring size = text(L"FSize", L"");
    if (!size.empty() && size.size() <= 19 && size.find_first_not_of(L"0123456789") == std::wstring::npos)
        entry.FSize = std::stoull(size);
    return entry;
}

std::vector<std::wstring> TManifest::Files() const
{
    std::vector<std::wstring> files;
    for (std::wstring& name : fIni.SectionNames())
        if (!EqualIgnoringCase(name, L"VersionData")) files.push_back(std::move(name));
    return files;
}
