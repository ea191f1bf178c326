/*
 * Checks archive entry names and splits them into folder components to be created under a
 * destination folder. The name is rejected as a whole for a leading separator or any colon. It is
 * then split on both separators, with empty components dropped. Each remaining component is
 * checked for dot-and-blank-only forms, control and Windows-forbidden characters, and device
 * names.
 */
#include "format/SafePath.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace rar {
namespace {

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Windows opens a device for these names whatever extension follows them.
bool isReservedDeviceName(std::string_view component) {
    // Only the part before the first dot, without trailing blanks, is compared, so "con.txt" and
    // "NUL .log" are refused.
    std::string_view base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    std::string upper = upperAscii(base);
    static const std::array<std::string_view, 6> fixed = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (std::find(fixed.begin(), fixed.end(), upper) != fixed.end()) return true;
    // COM and LPT count only with exactly one digit after them, e.g. COM1 but not COM or COM10.
    if ((upper.rfind("COM", 0) == 0 || upper.rfind("LPT", 0) == 0)) {
        std::string_view suffix = std::string_view(upper).substr(3);
        if (suffix.size() == 1 && suffix[0] >= '0' && suffix[0] <= '9') return true;
        // Superscript one, two and three (UTF-8) are device digits too.
        if (suffix == "\xC2\xB9" || suffix == "\xC2\xB2" || suffix == "\xC2\xB3") return true;
    }
    return false;
}

}  // namespace

std::optional<std::vector<std::string>> safeRelativePath(std::string_view name, std::string& reason) {
    if (name.empty()) {
        reason = "empty name";
        return std::nullopt;
    }
    if (name.front() == '/' || name.front() == '\\') {
        reason = "absolute path";
        return std::nullopt;
    }
    if (name.find(':') != std::string_view::npos) {
        reason = "drive letter or alternate data stream in name";
        return std::nullopt;
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Using <= lets a name that ends in a separator yield a final empty component, which is
    // skipped like those from doubled separators.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        // "..", "...", ". ." and the like: Windows drops trailing dots and blanks, so all
        // of them can end up meaning the parent folder.
        if (part.find_first_not_of(". ") == std::string_view::npos) {
            reason = "parent folder reference";
            return std::nullopt;
        }
        for (char c : part) {
            auto u = static_cast<unsigned char>(c);
            // Bytes of 0x80 and above pass, so UTF-8 names keep their non-ASCII characters.
            if (u < 0x20 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*') {
                reason = "character not allowed in file names";
                return std::nullopt;
            }
        }
        if (isReservedDeviceName(part)) {
            reason = "reserved device name";
            return std::nullopt;
        }
        parts.emplace_back(part);
    }
    if (parts.empty()) {
        reason = "empty name";
        return std::nullopt;
    }
    return parts;
}

}  // namespace rar
