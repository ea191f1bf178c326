#pragma once
#include <string_view>

namespace rar {

// File-name masks as the RAR tools read them: '*' any run of characters except a
// folder separator, '?' one character, letters compared without case, and "*.*"
// (or any mask ending in ".*") also matching names without an extension.
bool matchesMask(std::string_view mask, std::string_view name);

// Whether an archive entry (a '/'-separated name) is selected by a mask. A mask
// without a folder part matches the entry's last component when it has a wildcard or
// when recursing; a plain name without recursion matches only a top-level entry. A
// mask with a folder part matches the whole name.
bool entrySelected(std::string_view mask, std::string_view entryName, bool recurse);

}  // namespace rar
