/*
 * POSIX versions of the file-system queries. stat answers both fileInfo and fileIdentity, the
 * latter as device and inode. makeFolders builds missing parents first, and listFolder reads
 * entries with readdir, asking stat only when the entry type leaves the answer open.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "os/FileSystem.h"
#include "os/PathText.h"

namespace rar::os {

std::optional<FileInfo> fileInfo(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileInfo{S_ISDIR(info.st_mode), std::uint64_t(info.st_size), info.st_mtime};
}

std::optional<FileIdentity> fileIdentity(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
}

bool makeFolders(const std::string& path) {
    // An empty path or an existing folder ends the recursion.
    if (path.empty() || isDirectory(path)) return true;
    std::string_view parent = parentPart(path);
    // Parents come first; a parent's failure shows up as this mkdir failing. The size check stops
    // at a root, whose parent is itself: parentPart("/") is "/".
    if (!parent.empty() && parent.size() < path.size()) makeFolders(std::string(parent));
    // A folder made meanwhile by another process still counts as success.
    return ::mkdir(path.c_str(), 0777) == 0 || isDirectory(path);
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool renameReplacing(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::vector<FolderEntry> listFolder(const std::string& path) {
    std::vector<FolderEntry> entries;
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), ::closedir);
    if (!folder) return entries;
    while (const dirent* entry = ::readdir(folder.get())) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool directory = entry->d_type == DT_DIR;
        // Some file systems give no type, and a link's type is that of the link itself, so these
        // are looked up with stat, which follows links.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) directory = isDirectory(joinPath(path, name));
        entries.push_back({std::move(name), directory});
    }
    return entries;
}

}  // namespace rar::os
