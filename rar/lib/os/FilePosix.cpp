/*
 * Implements File over a POSIX descriptor kept in handle_. Reads use pread at an explicit offset,
 * so they never move the position that write and seek use. Writes loop until every byte is out.
 * createVanishing never opens a file and keep() does nothing, so callers here write under a
 * temporary name.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/File.h"

namespace rar::os {

File File::openForReading(const std::string& path) { return File(::open(path.c_str(), O_RDONLY | O_CLOEXEC)); }

File File::create(const std::string& path) {
    // The 0666 mode is narrowed by the process umask; O_RDWR also lets the writer read back what
    // it wrote.
    return File(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

// No mark that deletes a file with its last descriptor (and O_TMPFILE with a link at the
// end is more than the native build needs): callers write under a temporary name.
File File::createVanishing(const std::string&, bool) { return File(); }

bool File::size(std::uint64_t& bytes) const {
    struct stat info;
    if (::fstat(int(handle_), &info) != 0) return false;
    bytes = std::uint64_t(info.st_size);
    return true;
}

bool File::readAt(std::uint64_t offset, void* out, std::size_t size, std::size_t& got) {
    got = 0;
    auto* to = static_cast<char*>(out);
    while (got < size) {
        // Each pass asks for the bytes still missing, at the offset just past those already read.
        ssize_t n = ::pread(int(handle_), to + got, size - got, off_t(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // Zero bytes means end of file, so a short `got` still returns true.
        if (n == 0) return true;
        got += std::size_t(n);
    }
    return true;
}

bool File::write(const void* data, std::size_t size) {
    auto* from = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(int(handle_), from, size);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes no bytes would loop forever, so it ends the call as a failure.
        if (n <= 0) return false;
        from += n;
        size -= std::size_t(n);
    }
    return true;
}

bool File::seek(std::uint64_t offset) { return ::lseek(int(handle_), off_t(offset), SEEK_SET) != off_t(-1); }

bool File::setModificationTime(std::time_t time) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;  // the access time stays
    times[1].tv_sec = time;
    times[1].tv_nsec = 0;
    return ::futimens(int(handle_), times) == 0;
}

bool File::keep() { return true; }

bool File::close() {
    if (handle_ == kNone) return true;
    // handle_ is reset whether or not close succeeds, so the destructor's later call returns true
    // at once.
    bool closed = ::close(int(handle_)) == 0;
    handle_ = kNone;
    return closed;
}

}  // namespace rar::os
