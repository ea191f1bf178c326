#include "format/WildcardMask.h"

#include <string>

#include "streams/Utf.h"

namespace rar {
namespace {

// Simple case folding for the scripts the product's names use (Latin, Cyrillic).
char16_t fold(char16_t c) {
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 32);
    if (c >= 0x410 && c <= 0x42F) return char16_t(c + 32);
    if (c >= 0x400 && c <= 0x40F) return char16_t(c + 80);
    return c;
}

bool isSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

bool match(const std::u16string& m, std::size_t mi, const std::u16string& n, std::size_t ni) {
    // Iterative matcher with one backtrack point per '*', bounded by O(|m|*|n|).
    std::size_t starM = std::u16string::npos, starN = 0;
    while (ni < n.size()) {
        if (mi < m.size() && m[mi] == u'*') {
            starM = ++mi;
            starN = ni;
        } else if (mi < m.size() && ((m[mi] == u'?' && !isSeparator(n[ni])) ||
                                     (isSeparator(m[mi]) && isSeparator(n[ni])) ||
                                     fold(m[mi]) == fold(n[ni]))) {
            ++mi;
            ++ni;
        } else if (starM != std::u16string::npos && !isSeparator(n[starN])) {
            mi = starM;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (mi < m.size() && m[mi] == u'*') ++mi;
    return mi == m.size();
}

}  // namespace

bool matchesMask(std::string_view mask, std::string_view name) {
    std::u16string m = utf8ToUtf16(mask), n = utf8ToUtf16(name);
    if (match(m, 0, n, 0)) return true;
    if (m.size() >= 2 && m.compare(m.size() - 2, 2, u".*") == 0) {
        std::u16string stem = m.substr(0, m.size() - 2);
        std::size_t lastSep = n.find_last_of(u"/\\");
        std::size_t dot = n.find(u'.', lastSep == std::u16string::npos ? 0 : lastSep + 1);
        if (dot == std::u16string::npos) return match(stem, 0, n, 0);
    }
    return false;
}

bool entrySelected(std::string_view mask, std::string_view entryName, bool recurse) {
    bool maskHasFolder = mask.find_first_of("/\\") != std::string_view::npos;
    // As with the original extractor, a wildcard mask selects files in every folder of
    // the archive even without -r; a plain name without -r means a top-level entry.
    bool hasWildcard = mask.find_first_of("*?") != std::string_view::npos;
    if (maskHasFolder || !(recurse || hasWildcard)) return matchesMask(mask, entryName);
    std::size_t lastSep = entryName.find_last_of('/');
    return matchesMask(mask, lastSep == std::string_view::npos ? entryName : entryName.substr(lastSep + 1));
}

}  // namespace rar
