#pragma once
#include <string_view>

namespace rar::os {

enum class ConsoleStream { Output, Error };

// Writes UTF-8 text to the process's standard output or error as it is: on a
// Windows console as characters, elsewhere as bytes, with the line ends of the
// system's text files. Failures are ignored, as a console program's prints are.
void writeConsole(ConsoleStream stream, std::string_view utf8);

}  // namespace rar::os
