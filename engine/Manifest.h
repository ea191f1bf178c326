#pragma once
#include <string>

// How one archive file of the product is installed, as the version manifest
// "verinfo.ini" says in the file's section.
struct TManifestEntry {
    std::wstring InstallPath;  // relative to the install folder; empty: the install folder itself
    std::wstring FName;        // the name it is installed under
    bool ReadOnly = false;     // an installed copy is kept; the file is only installed when absent
};

// The entry for archive file aSection. A missing section or key takes its
// default: the install folder, the section's own name, replace.
TManifestEntry ReadManifestEntry(const std::wstring& aManifestPath, const std::wstring& aSection);
