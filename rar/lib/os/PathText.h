#pragma once
#include <string>
#include <string_view>

namespace rar::os {

// Paths as UTF-8 text, split the way the system splits them: at '/' and, on
// Windows, also at '\', where a drive ("C:") or a server ("\\server") may lead.
#ifdef _WIN32
constexpr char kNativeSeparator = '\\';
#else
constexpr char kNativeSeparator = '/';
#endif
bool isSeparator(char c);

// folder + separator + name; no separator after an empty folder, one that ends in a
// separator, or a bare drive.
std::string joinPath(std::string_view folder, std::string_view name);
// The last component; empty when the path ends with a separator.
std::string_view fileNamePart(std::string_view path);
// Everything before the last component, without the separators before it (a root stays).
std::string_view parentPart(std::string_view path);
// The path without its drive or server and leading separators.
std::string_view relativePart(std::string_view path);

}  // namespace rar::os
