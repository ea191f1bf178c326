#pragma once
#include "engine/PathText.h"

#include <cstdint>
#include <optional>
#include <string>

// Rules for the install folder the user types or picks: a trailing backslash,
// a last folder named "TVX", an absolute drive path and enough free room.

// Bytes the product needs on the install drive (250 MiB).
inline constexpr int64_t MinFreeSpace = 262144000;


// The folder text as the field keeps it after the user leaves it: blanks and
// control characters trimmed from both ends, a trailing backslash, and "TVX\"
// appended unless the text already ends with it in any letter case.
std::wstring NormalizeInstallFolder(const std::wstring& aTyped);

// The drive letter of an absolute drive path ("X:\..."). Anything else (a share,
// a relative or drive-relative path) has none, so no free-space probe can pass.
std::optional<wchar_t> InstallDriveLetter(const std::wstring& aFolder);

// Whether the bytes available on the drive are enough; a failed probe reports
// -1 or 0 and is refused like a full drive.
bool HasRoomForProduct(int64_t aFreeBytesAvailable);
