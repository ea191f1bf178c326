#include <windows.h>

#include <algorithm>

#include "os/File.h"
#include "os/WideText.h"

namespace rar::os {
namespace {

HANDLE handleOf(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

std::intptr_t openHandle(const std::wstring& path, DWORD access, DWORD disposition) {
    HANDLE h = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return reinterpret_cast<std::intptr_t>(h);  // INVALID_HANDLE_VALUE is -1, the empty value
}

std::intptr_t openHandle(const std::string& path, DWORD access, DWORD disposition) {
    return openHandle(wideText(path), access, disposition);
}

bool markForDeletion(std::intptr_t handle, bool deleted) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleted;
    return SetFileInformationByHandle(handleOf(handle), FileDispositionInfo, &disposition, sizeof(disposition)) != 0;
}

}  // namespace

File File::openForReading(const std::string& path) { return File(openHandle(path, GENERIC_READ, OPEN_EXISTING)); }

File File::create(const std::string& path) {
    // A new file is made as new: Wine makes CREATE_ALWAYS an open and a truncation to
    // zero, after which ext4 pushes the whole file to disk when it is closed (its guard
    // for files rewritten in place), some 0.12 s per 300 MB.
    File made(openHandle(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW));
    if (made.isOpen() || GetLastError() != ERROR_FILE_EXISTS) return made;
    return File(openHandle(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS));
}

File File::createVanishing(const std::string& path, bool overExisting) {
    const std::wstring name = wideText(path);
    const DWORD access = GENERIC_READ | GENERIC_WRITE | DELETE;
    File made(openHandle(name, access, CREATE_NEW));
    if (!made.isOpen() && overExisting && GetLastError() == ERROR_FILE_EXISTS)
        made = File(openHandle(name, access, CREATE_ALWAYS));
    if (!made.isOpen() || markForDeletion(made.handle_, true)) return made;
    // A file system without the mark: the file goes again and the caller takes its plain way.
    made.close();
    DeleteFileW(name.c_str());
    return File();
}

bool File::size(std::uint64_t& bytes) const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handleOf(handle_), &size)) return false;
    bytes = std::uint64_t(size.QuadPart);
    return true;
}

bool File::readAt(std::uint64_t offset, void* out, std::size_t size, std::size_t& got) {
    got = 0;
    auto* to = static_cast<char*>(out);
    while (got < size) {
        // A positioned read: no separate seek, so a skip over data costs nothing.
        OVERLAPPED at{};
        at.Offset = DWORD(offset + got);
        at.OffsetHigh = DWORD((offset + got) >> 32);
        DWORD chunk = DWORD(std::min<std::size_t>(size - got, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(handleOf(handle_), to + got, chunk, &n, &at)) return GetLastError() == ERROR_HANDLE_EOF;
        if (n == 0) return true;
        got += n;
    }
    return true;
}

bool File::write(const void* data, std::size_t size) {
    auto* from = static_cast<const char*>(data);
    while (size > 0) {
        DWORD chunk = DWORD(std::min<std::size_t>(size, 1u << 30));
        DWORD n = 0;
        if (!WriteFile(handleOf(handle_), from, chunk, &n, nullptr) || n == 0) return false;
        from += n;
        size -= n;
    }
    return true;
}

bool File::seek(std::uint64_t offset) {
    LARGE_INTEGER to;
    to.QuadPart = LONGLONG(offset);
    return SetFilePointerEx(handleOf(handle_), to, nullptr, FILE_BEGIN) != 0;
}

bool File::setModificationTime(std::time_t time) {
    FILETIME modified = fileTimeFromTime(time);
    return SetFileTime(handleOf(handle_), nullptr, nullptr, &modified) != 0;
}

bool File::keep() { return markForDeletion(handle_, false); }

bool File::close() {
    if (handle_ == kNone) return true;
    bool closed = CloseHandle(handleOf(handle_)) != 0;
    handle_ = kNone;
    return closed;
}

}  // namespace rar::os
