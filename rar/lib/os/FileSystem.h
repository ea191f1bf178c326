#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace rar::os {

// What the file system says about one path (links followed). Paths are UTF-8.
struct FileInfo {
    bool directory = false;
    std::uint64_t size = 0;
    std::time_t modified = 0;  // seconds since 1970, UTC
};
std::optional<FileInfo> fileInfo(const std::string& path);

inline bool isDirectory(const std::string& path) {
    auto info = fileInfo(path);
    return info && info->directory;
}

// Makes the folder and any missing parents; true when it is a folder afterwards.
bool makeFolders(const std::string& path);
bool removeFile(const std::string& path);
// Renames a file, replacing a file of the new name.
bool renameReplacing(const std::string& from, const std::string& to);

struct FolderEntry {
    std::string name;
    bool directory;
};
// The entries of a folder without "." and "..", in the order the system gives them;
// what could be read when the listing fails part of the way.
std::vector<FolderEntry> listFolder(const std::string& path);

// Which file a path leads to: two paths with equal identities name the same file.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity& other) const { return volume == other.volume && index == other.index; }
};
std::optional<FileIdentity> fileIdentity(const std::string& path);

}  // namespace rar::os
