/*
 * Writes text to standard output or error, retrying interrupted writes and stopping once every
 * byte is out or a write fails.
 */
#include <unistd.h>

#include <cerrno>

#include "os/Console.h"

namespace rar::os {

void writeConsole(ConsoleStream stream, std::string_view utf8) {
    int fd = stream == ConsoleStream::Output ? STDOUT_FILENO : STDERR_FILENO;
    while (!utf8.empty()) {
        ssize_t n = ::write(fd, utf8.data(), utf8.size());
        // Interrupted before any byte went out: the same write is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        utf8.remove_prefix(std::size_t(n));
    }
}

}  // namespace rar::os
