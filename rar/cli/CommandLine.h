#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rar {

// Splits a raw Windows command line the way the RAR tools read it: blanks separate
// arguments, double quotes group, and a backslash is always a literal character.
// The C runtime's rules differ: they turn `"C:\dest\"` into `C:\dest"` (backslash
// escapes the quote), which breaks destinations that end in a backslash.
// The first argument (the program) is dropped.
std::vector<std::u16string> splitCommandLine(std::u16string_view line);

}  // namespace rar
