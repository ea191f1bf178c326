#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rar {

// Splits an archive entry name ('/' or '\' separated, UTF-8) into components that stay
// inside the destination folder on Windows and POSIX alike. Returns nothing and sets
// reason when the name is absolute, names a drive or an alternate data stream, climbs
// with "..", uses a reserved device name or characters Windows forbids.
std::optional<std::vector<std::string>> safeRelativePath(std::string_view name, std::string& reason);

}  // namespace rar
