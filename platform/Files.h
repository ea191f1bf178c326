#pragma once
// Files and folders as the engine uses them. Results are plain: a step that may
// fail silently returns the platform's error code (0 for success).
#include <cstdint>
#include <string>
#include <vector>

// A file, not a folder; a link counts only when its target is there.
bool FileExists(const std::wstring& aPath);
bool FolderExists(const std::wstring& aPath);
// Creates the folder and every missing parent; true when it exists afterwards.
bool CreateFolderTree(const std::wstring& aPath);
uint32_t DeleteFileAt(const std::wstring& aPath);
// Copies a file with its attributes and modification time; fails when aTarget exists.
uint32_t CopyFileNoReplace(const std::wstring& aSource, const std::wstring& aTarget);
// Moves or renames a file on one volume (copies across volumes); fails when aTarget exists.
uint32_t MoveFileNoReplace(const std::wstring& aSource, const std::wstring& aTarget);
bool SetCurrentFolder(const std::wstring& aFolder);
std::wstring CurrentFolder();

struct TFolderEntry {
    std::wstring Name;
    uint32_t Attributes = 0;
    uint64_t Size = 0;
    uint64_t LastWrite = 0;  // the platform's file time
};
// The entries that match aPattern (a folder and a mask), of every attribute,
// "." and ".." left out, in the platform's order.
std::vector<TFolderEntry> ListFolderEntries(const std::wstring& aPattern);

// Writes aSize bytes from aData to a new file at aPath, replacing a file of that
// name when the platform allows. In one write; a file that could not be written
// completely is deleted again.
struct TWriteResult {
    enum TOutcome { wrWritten, wrCannotCreate, wrShortWrite, wrCannotRead } Outcome = wrWritten;
    uint32_t ErrorCode = 0;
};
TWriteResult WriteWholeFile(const std::wstring& aPath, const void* aData, size_t aSize);

// Writes aSize bytes of the file aSource from aOffset on to a new file at
// aPath, as WriteWholeFile does, from mapped views of a few megabytes at a
// time: memory use does not grow with the size. wrCannotRead when the source
// cannot be read there.
TWriteResult CopyFileRange(const std::wstring& aSource, uint64_t aOffset, uint64_t aSize, const std::wstring& aPath);

// True when the file aPath holds exactly the aSize bytes of the file aSource
// from aOffset on, and a new write could replace it with the same result: a
// plain file (not read-only, hidden or system) that this process may write and
// that is open nowhere else. Memory use does not grow with the size.
bool FileHoldsRange(const std::wstring& aPath, const std::wstring& aSource, uint64_t aOffset, uint64_t aSize);
