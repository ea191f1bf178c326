#pragma once
// windows.h first: CreateFile, DeleteFile and CreateDirectory below are then
// renamed by its macros in every file that sees this class, consistently.
#include <windows.h>

#include "Keltrix.Vcl.Utils/StringGrid.h"

#include <cstdint>
#include <string>
#include <vector>

// File, folder, size, process and shell helpers; a class of class-level
// operations, never instantiated. Folder texts that get a name appended end with
// a backslash; the routines add a missing one where they join names themselves.
// Errors of the file layer rise as EInOutError or EOSError (platform/), except
// where a routine says it answers false, 0 or an empty list.
class FileIOUtils {
public:
    FileIOUtils() = delete;

    // aPath with a backslash appended unless it ends with one; "" gives "\".
    static std::wstring AddSlash(const std::wstring& aPath);
    // The parent folder with a trailing backslash; a drive root stays itself.
    static std::wstring GoUp(const std::wstring& aPath);

    // True when the file exists (links followed); false for folders.
    static bool FileExist(const std::wstring& aFileName);
    // Creates the last level of aPath; true when the folder exists afterwards.
    static bool CreateDirectory(const std::wstring& aPath);
    // Makes sure the file exists: an existing one is opened for reading and
    // closed, a missing one created empty. True; a failure raises EInOutError.
    static bool CreateFile(const std::wstring& aFileName);
    // False when the file is absent, true when deleted; a failed deletion
    // raises std::runtime_error with the system's message.
    static bool DeleteFile(const std::wstring& aFileName);
    // Deletes every file of aDir matching aMask, and with SubDirFlag those of
    // its subfolders, as GetFileNameList lists them.
    static void DeleteFiles(const std::wstring& aDir, const std::wstring& aMask, bool SubDirFlag);
    // Appends aText to the file (created when missing) as UTF-16LE without a
    // byte-order mark. True; failures raise EInOutError.
    static bool SaveTextToFile(const std::wstring& aPath, const std::wstring& aText);
    // Copies an existing source into the folder DestPath under its own name; an
    // existing target without Overwrite raises EOSError. A missing source does nothing.
    static void CopyFileToPath(const std::wstring& SourceFilePath, const std::wstring& DestPath, bool Overwrite);
    // CopyFileToPath for every file directly inside SourcePath (no subfolders).
    static void CopyFilesToPath(const std::wstring& SourcePath, const std::wstring& DestPath, bool Overwrite);

    // Full names of the files of dir matching FileMask; with subdir, then those
    // of each subfolder in the platform's order (links to folders are not
    // followed). Makes dir the current folder; empty when it cannot. Runs
    // pending window messages while it walks the subfolders.
    static std::vector<std::wstring> GetFileNameList(const std::wstring& dir, const std::wstring& FileMask,
                                                     bool subdir);
    // aDestDirectoryPath + name for every subfolder but "." and "..".
    static std::vector<std::wstring> GetDirectoriesNameList(const std::wstring& aDestDirectoryPath);

    // Size of the last entry matching aFilePath (may hold wildcards); 0 when
    // none matches. Makes the folder part of aFilePath the current folder.
    static int64_t GetFileSizeInt64(const std::wstring& aFilePath);
    static std::wstring GetFileSize(const std::wstring& aFilePath);
    // Sum of the sizes of the folder's files; with HaveSubDir, of its whole tree
    // (links to folders are not followed).
    static int64_t GetDirSizeInt64(const std::wstring& aDirPath, bool HaveSubDir);
    static std::wstring GetDirSize(const std::wstring& aDirPath, bool HaveSubDir);
    // Sum of GetFileSizeInt64 over the names, as a size text.
    static std::wstring GetSpecialDirSize(std::vector<std::wstring> aFileNameList);
    // Free bytes for the caller and total bytes of the drive aDrive; false with
    // both -1 when the drive's root cannot be entered or asked.
    static bool GetDiskSize(wchar_t aDrive, int64_t& aFreeSize, int64_t& aTotalSize);

    // The system knows a component class under the programmatic id aName.
    static bool IsOLEObjectInstalled(const std::wstring& aName);
    // True while a process runs whose executable name begins with aExeFileName,
    // letter case aside (harvex matches HarvexSetup.exe). An empty name matches
    // nothing. A failed process snapshot raises EOSError.
    static bool IsProccessExists(const std::wstring& aExeFileName);

    // Shell "open" of the file, owned by aHandle, shown hidden.
    static void OpenAnyFile(HWND aHandle, const std::wstring& aFileName);
    // Shell aOperation on the file with aParams, owned by the thread's main
    // window and shown normally; true when the shell accepted it.
    static bool ExecApp(const std::wstring& aOperation, const std::wstring& aFileName, const std::wstring& aParams);
    // Runs the program with aParams in a new console, in the program's folder,
    // shown as aWinState, and waits for its end without time limit. With
    // aMainHide the thread's main window is hidden meanwhile and stays hidden:
    // the caller shows it again. False when the program cannot be started.
    static bool ExecAndWait(const std::wstring& aFileName, const std::wstring& aParams, int aWinState, bool aMainHide);

    // Exports the grid through the spreadsheet program's automation.
    static bool StringGridSaveAsExcelFile(const TStringGrid& aStringGrid, const std::wstring& aFileName);

    // The information block of the last 100 bytes of the file, unscrambled.
    // A missing file or one shorter than 100 bytes raises EInOutError.
    static std::wstring GetArchiveFileInfo(const std::wstring& aFileName);
};
