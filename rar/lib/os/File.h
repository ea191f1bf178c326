#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace rar::os {

// One open file of the local file system, closed when the object goes. Paths are
// UTF-8. Failures come back as plain results: the caller knows what they mean to it.
class File {
public:
    File() = default;
    ~File() { close(); }
    File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // For reading; others may read and write it meanwhile, as with the C runtime's fopen.
    static File openForReading(const std::string& path);
    // Made empty (created or truncated) for writing.
    static File create(const std::string& path);
    // Made new under `path` for writing and marked for deletion, so that it goes when its
    // handle closes (also when the process is killed) until keep() takes the mark off: a
    // file never seen under its name before it is whole. With `overExisting` a file of
    // that name is made empty instead, else the result is not open then. Not open either
    // where the file system keeps no such mark (POSIX: never open; a caller writes under
    // a temporary name the plain way there).
    static File createVanishing(const std::string& path, bool overExisting = false);

    bool isOpen() const { return handle_ != kNone; }
    bool size(std::uint64_t& bytes) const;
    // Reads up to `size` bytes at `offset` into `out`; false on a read error. Fewer
    // bytes than asked (`got`) only at the file's end.
    bool readAt(std::uint64_t offset, void* out, std::size_t size, std::size_t& got);
    // Writes all of `data` at the current position.
    bool write(const void* data, std::size_t size);
    bool seek(std::uint64_t offset);
    // The modification time, in seconds since 1970 (UTC); set on the open file so that
    // no second open is needed.
    bool setModificationTime(std::time_t time);
    // Takes createVanishing's mark off: the file stays when it is closed.
    bool keep();
    // False when the system reports that written data did not reach the file.
    bool close();

private:
    // A Win32 handle or a POSIX descriptor; both use -1 for none.
    static constexpr std::intptr_t kNone = -1;
    explicit File(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_ = kNone;
};

inline File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = kNone;
    }
    return *this;
}

}  // namespace rar::os
