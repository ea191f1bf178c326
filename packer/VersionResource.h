#pragma once
// The packed installer's version information: the stub's VERSIONINFO
// resource with its file and product version set to the version of the
// payload's manifest, so Explorer shows the version the installer offers.
#include "PeResources.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Version and build of the manifest text ([VersionData] Version=5.10,
// Build=158 gives 5, 10, 158, 0); nothing when it has none.
std::optional<std::array<uint16_t, 4>> ManifestVersion(const std::string& aManifest);

// aVersionInfo (a VS_VERSIONINFO block) with both versions, fixed and as
// text, set to aVersion. Raises EPackError on a block it cannot read.
std::string WithVersion(const std::string& aVersionInfo, const std::array<uint16_t, 4>& aVersion);

// Sets the version of every VERSIONINFO resource among aResources to the
// version of the product's manifest in aPayload (VERINFO of the product's
// language). Raises EPackError when the manifest has no version.
void StampPayloadVersion(std::vector<TResourceEntry>& aResources, const std::vector<TResourceEntry>& aPayload);
