/*
 * Windows versions of the file-system queries. Each converts its UTF-8 path to UTF-16 with
 * wideText and calls the wide Win32 function. Two small owner structs close a search handle or
 * file handle when they leave scope, early returns included. Info comes from the file's
 * attributes, identity from the volume serial number and file index of an opened handle, and
 * listings from a FindFirstFileW search over "*".
 */
#include <windows.h>

#include "os/FileSystem.h"
#include "os/PathText.h"
#include "os/WideText.h"

namespace rar::os {
namespace {

// Owners of a search handle and of a file handle.
struct FindHandle {
    // INVALID_HANDLE_VALUE marks a failed open, which is left unclosed.
    HANDLE handle;
    ~FindHandle() {
        if (handle != INVALID_HANDLE_VALUE) FindClose(handle);
    }
};

struct Handle {
    HANDLE handle;
    ~Handle() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

}  // namespace

std::optional<FileInfo> fileInfo(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (!GetFileAttributesExW(wideText(path).c_str(), GetFileExInfoStandard, &attributes)) return std::nullopt;
    FileInfo info;
    info.directory = (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Two 32-bit halves make the 64-bit size: a 5 GiB file has nFileSizeHigh 1.
    info.size = (std::uint64_t(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
    // timeFromFileTime turns the 1601-based tick count into seconds since 1970.
    info.modified = timeFromFileTime(attributes.ftLastWriteTime);
    return info;
}

// FILE_FLAG_BACKUP_SEMANTICS lets folders open as well. Only attribute access is asked for, with
// full sharing, so a file held open elsewhere still answers.
std::optional<FileIdentity> fileIdentity(const std::string& path) {
    // Opened, so that a link leads to the file it names.
    Handle file{CreateFileW(wideText(path).c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    BY_HANDLE_FILE_INFORMATION information;
    if (file.handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file.handle, &information))
        return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        (std::uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

bool makeFolders(const std::string& path) {
    if (path.empty() || isDirectory(path)) return true;
    std::string_view parent = parentPart(path);
    // Same recursion as the POSIX version: parents first, and the size check stops at a root such
    // as "C:\", which is its own parent.
    if (!parent.empty() && parent.size() < path.size()) makeFolders(std::string(parent));
    return CreateDirectoryW(wideText(path).c_str(), nullptr) || isDirectory(path);
}

bool removeFile(const std::string& path) { return DeleteFileW(wideText(path).c_str()) != 0; }

bool renameReplacing(const std::string& from, const std::string& to) {
    return MoveFileExW(wideText(from).c_str(), wideText(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::vector<FolderEntry> listFolder(const std::string& path) {
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW found;
    // joinPath adds no separator after a folder ending in one or after a bare drive, so "C:"
    // searches "C:*".
    FindHandle find{FindFirstFileW(wideText(joinPath(path, "*")).c_str(), &found)};
    if (find.handle == INVALID_HANDLE_VALUE) return entries;
    do {
        std::wstring_view name = found.cFileName;
        // continue in a do-while jumps to the condition, so FindNextFileW still runs after a
        // skipped entry.
        if (name == L"." || name == L"..") continue;
        entries.push_back({utf8Text(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(find.handle, &found));
    return entries;
}

}  // namespace rar::os
