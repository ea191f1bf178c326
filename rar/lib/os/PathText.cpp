/*
 * Splits UTF-8 paths as text, without asking the file system. Each function first measures the
 * root: a Windows drive or server name, then any separators after it. It then works only on the
 * text after the root, so a root is never cut apart. On POSIX the root name is always empty, and
 * only leading slashes form the root.
 */
#include "os/PathText.h"

namespace rar::os {
namespace {

// Length of a leading drive ("C:") or server ("\\server"); only Windows has them.
std::size_t rootNameLength(std::string_view path) {
#ifdef _WIN32
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // "C:" and "c:foo" both give 2.
    if (path.size() >= 2 && path[1] == ':' && letter(path[0])) return 2;
    // Two separators and then a non-separator start a server name, which runs to the next
    // separator: "\\srv\share" gives 5.
    if (path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2])) {
        std::size_t end = 2;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        return end;
    }
#else
    (void)path;
#endif
    return 0;
}

// Length of the root: its name and the separators after it.
std::size_t rootLength(std::string_view path) {
    std::size_t end = rootNameLength(path);
    while (end < path.size() && isSeparator(path[end])) ++end;
    return end;
}

}  // namespace

bool isSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    // A folder that is only a root name gets no separator: "C:" and "x" give "C:x".
    if (!folder.empty() && !isSeparator(folder.back()) && rootNameLength(folder) < folder.size())
        joined += kNativeSeparator;
    joined += name;
    return joined;
}

std::string_view fileNamePart(std::string_view path) {
    std::size_t start = path.size();
    std::size_t root = rootNameLength(path);
    while (start > root && !isSeparator(path[start - 1])) --start;
    return path.substr(start);
}

std::string_view parentPart(std::string_view path) {
    std::size_t root = rootLength(path);
    if (root == path.size()) return path;  // a root alone is its own parent
    std::size_t end = path.size();
    while (end > root && !isSeparator(path[end - 1])) --end;
    while (end > root && isSeparator(path[end - 1])) --end;
    return path.substr(0, end);
}

std::string_view relativePart(std::string_view path) { return path.substr(rootLength(path)); }

}  // namespace rar::os
