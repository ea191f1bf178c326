#pragma once
#include "engine/IniText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How one archive file of the product is installed, as the version manifest
// "verinfo.ini" says in the file's section.
struct TManifestEntry {
    std::wstring InstallPath;  // relative to the install folder; empty: the install folder itself
    std::wstring FName;        // the name it is installed under
    bool ReadOnly = false;     // an installed copy is kept; the file is only installed when absent
    std::optional<uint64_t> FSize;  // the file's size in bytes, when the manifest gives it
};

// The version manifest, read once. Values are read in code page 1251.
class TManifest {
public:
    static TManifest Load(const std::wstring& aManifestPath);
    static TManifest Parse(std::string_view aBytes);

    // The entry for archive file aSection. A missing section, key or empty value
    // takes its default: the install folder, the section's own name, replace.
    // ReadOnly is an integer (decimal or 0x hexadecimal): 0 replaces, any other
    // keeps, and a text that is no integer counts as 0.
    TManifestEntry Entry(const std::wstring& aSection) const;
    // The archive files the manifest places: every section but the version data.
    std::vector<std::wstring> Files() const;

private:
    explicit TManifest(TIniText aIni) : fIni(std::move(aIni)) {}
    TIniText fIni;
};
