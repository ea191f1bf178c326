#pragma once
#include <optional>
#include <string>

// Names from the manifest and the file list are joined to the install and
// staging folders; these rules keep every such path inside its folder.

// Why the relative path aRelative (a folder, a file name or both, "\" or "/"
// between parts) would lead out of the folder it is joined to, or nothing when
// it stays inside: a ".." part, a rooted or drive path, a colon (a drive or an
// alternate stream), a device name such as "CON" or "LPT1" (with or without an
// extension). An empty path is the folder itself and safe.
std::optional<std::wstring> UnsafePathReason(const std::wstring& aRelative);
