#include "Keltrix.Vcl.Utils/FileIOUtils.h"

#include "Keltrix.Vcl.Utils/ArchiveInfoBlock.h"
#include "Keltrix.Vcl.Utils/FolderText.h"
#include "platform/FileSystem.h"
#include "platform/LocaleText.h"
#include "platform/MessagePump.h"

#include <stdexcept>

std::wstring FileIOUtils::AddSlash(const std::wstring& aPath) { return ::AddSlash(aPath); }

std::wstring FileIOUtils::GoUp(const std::wstring& aPath) { return ::GoUp(aPath); }

bool FileIOUtils::FileExist(const std::wstring& aFileName) { return FileExists(aFileName); }

bool FileIOUtils::CreateDirectory(const std::wstring& aPath) { return CreateOneFolder(aPath); }

bool FileIOUtils::CreateFile(const std::wstring& aFileName)
{
    EnsureFileExists(aFileName);
    return true;
}

bool FileIOUtils::DeleteFile(const std::wstring& aFileName)
{
    if (!FileExists(aFileName)) return false;
    try {
        DeleteOneFile(aFileName);
    } catch (const EOSError& error) {
        throw std::runtime_error(error.what());
    }
    return true;
}

void FileIOUtils::DeleteFiles(const std::wstring& aDir, const std::wstring& aMask, bool SubDirFlag)
{
    for (const std::wstring& file : GetFileNameList(aDir, aMask, SubDirFlag)) DeleteFile(file);
}

bool FileIOUtils::SaveTextToFile(const std::wstring& aPath, const std::wstring& aText)
{
    CreateFile(aPath);
    std::string bytes;
    bytes.reserve(aText.size() * 2);
    for (wchar_t unit : aText) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>((unit >> 8) & 0xFF);
    }
    AppendToFile(aPath, bytes);
    return true;
}

void FileIOUtils::CopyFileToPath(const std::wstring& SourceFilePath, const std::wstring& DestPath, bool Overwrite)
{
    if (!FileExists(SourceFilePath)) return;
    CopyOneFile(SourceFilePath, ::AddSlash(DestPath) + NameOf(SourceFilePath), !Overwrite);
}

void FileIOUtils::CopyFilesToPath(const std::wstring& SourcePath, const std::wstring& DestPath, bool Overwrite)
{
    const std::wstring source = ::AddSlash(SourcePath);
    for (const TFolderEntry& entry : ListFolderEntries(source + L"*"))
        if (!IsFolder(entry)) CopyFileToPath(source + entry.Name, DestPath, Overwrite);
}

std::vector<std::wstring> FileIOUtils::GetFileNameList(const std::wstring& dir, const std::wstring& FileMask,
                                                       bool subdir)
{
    std::vector<std::wstring> names;
    const std::wstring folder = ::AddSlash(dir);
    if (!SetCurrentFolder(folder)) return names;
    for (const TFolderEntry& entry : ListFolderEntries(FileMask))
        if (!IsFolder(entry)) names.push_back(folder + entry.Name);
    if (!subdir) return names;
    for (const TFolderEntry& entry : ListFolderEntries(L"*.*")) {
        if (IsSubfolderToWalk(entry)) {
            std::vector<std::wstring> inner = GetFileNameList(folder + entry.Name + L"\\", FileMask, true);
            names.insert(names.end(), inner.begin(), inner.end());
        }
        PumpPendingMessages();
    }
    return names;
}

std::vector<std::wstring> FileIOUtils::GetDirectoriesNameList(const std::wstring& aDestDirectoryPath)
{
    const std::wstring folder = ::AddSlash(aDestDirectoryPath);
    std::vector<std::wstring> names;
    for (const TFolderEntry& entry : ListFolderEntries(folder + L"*.*"))
        if (IsFolder(entry)) names.push_back(folder + entry.Name);
    return names;
}

std::wstring FileIOUtils::GetArchiveFileInfo(const std::wstring& aFileName)
{
    constexpr size_t kBlockSize = 100;
    const std::string block = ReadFileTail(aFileName, kBlockSize);
    const std::wstring name = NameOf(aFileName);
    const std::wstring key =
        std::to_wstring(name.size() + block.size()) + UpperCaseText(name) + LowerCaseText(name);
    return AnsiToText(DecodeArchiveInfoBlock(block, TextToAnsi(key)));
}
