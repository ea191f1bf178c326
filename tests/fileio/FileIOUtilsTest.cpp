// File and folder routines on real files of a scratch folder under Wine.
#include "FileIOTestSupport.h"
#include "Keltrix.Vcl.Utils/FileIOUtils.h"
#include "Keltrix.Vcl.Utils/FormatSettings.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

using fileio_test::ReadFileBytes;
using test_support::ScratchFolder;

namespace {
void MakeReadOnly(const std::wstring& aPath) { SetFileAttributesW(aPath.c_str(), FILE_ATTRIBUTE_READONLY); }

// Opens the file without letting others delete or write it, while the object lives.
class LockedFile {
public:
    explicit LockedFile(const std::wstring& aPath)
        : fHandle(CreateFileW(aPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr))
    {
        if (fHandle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot lock the file");
    }
    ~LockedFile() { CloseHandle(fHandle); }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

private:
    HANDLE fHandle;
};

std::vector<std::wstring> Sorted(std::vector<std::wstring> aNames)
{
    std::sort(aNames.begin(), aNames.end());
    return aNames;
}

}

TEST(FileIOUtilsTest, FileExistAnswersForFilesOnly)
{
    ScratchFolder scratch;
    scratch.WriteFile(L"a.txt", "x");
    std::filesystem::create_directories(scratch.Root() / "folder");
    EXPECT_TRUE(FileIOUtils::FileExist(scratch.File(L"a.txt")));
    EXPECT_FALSE(FileIOUtils::FileExist(scratch.File(L"folder")));
    EXPECT_FALSE(FileIOUtils::FileExist(scratch.File(L"missing.txt")));
    EXPECT_FALSE(FileIOUtils::FileExist(scratch.File(L"*.txt")));
}

TEST(FileIOUtilsTest, CreateDirectoryMakesOnlyTheLastLevel)
{
    ScratchFolder scratch;
    scratch.WriteFile(L"file", "x");
    std::filesystem::create_directories(scratch.Root() / "existing");
    struct {
        const char* label;
        std::wstring path;
        bool expected;
    } const cases[] = {
        {"new folder in an existing one", scratch.File(L"new"), true},
        {"existing folder", scratch.File(L"existing"), true},
        {"missing parent", scratch.File(L"absent\\child"), false},
        {"a file of that name", scratch.File(L"file"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileIOUtils::CreateDirectory(c.path), c.expected) << c.label;
        EXPECT_EQ(FolderExists(c.path), c.expected) << c.label;
    }
}

TEST(FileIOUtilsTest, CreateFileKeepsAnExistingFileAndCreatesAMissingOne)
{
    ScratchFolder scratch;
    const std::wstring existing = scratch.WriteFile(L"existing.txt", "content");
    const std::wstring readOnly = scratch.WriteFile(L"read-only.txt", "kept");
    MakeReadOnly(readOnly);

    EXPECT_TRUE(FileIOUtils::CreateFile(existing));
    EXPECT_EQ(ReadFileBytes(existing), "content");
    EXPECT_TRUE(FileIOUtils::CreateFile(readOnly));  // opened for reading only
    EXPECT_EQ(ReadFileBytes(readOnly), "kept");
    EXPECT_TRUE(FileIOUtils::CreateFile(scratch.File(L"new.txt")));
    EXPECT_TRUE(FileIOUtils::FileExist(scratch.File(L"new.txt")));
    EXPECT_EQ(ReadFileBytes(scratch.File(L"new.txt")), "");
    EXPECT_THROW(FileIOUtils::CreateFile(scratch.File(L"absent\\new.txt")), EInOutError);
}

TEST(FileIOUtilsTest, DeleteFileReportsAbsenceAndRaisesWhenRefused)
{
    ScratchFolder scratch;
    const std::wstring plain = scratch.WriteFile(L"plain.txt", "x");
    const std::wstring readOnly = scratch.WriteFile(L"read-only.txt", "x");
    const std::wstring locked = scratch.WriteFile(L"locked.txt", "x");
    MakeReadOnly(readOnly);

    EXPECT_FALSE(FileIOUtils::DeleteFile(scratch.File(L"missing.txt")));
    EXPECT_TRUE(FileIOUtils::DeleteFile(plain));
    EXPECT_FALSE(FileIOUtils::FileExist(plain));
    EXPECT_THROW(FileIOUtils::DeleteFile(readOnly), std::runtime_error);
    EXPECT_TRUE(FileIOUtils::FileExist(readOnly));
    {
        LockedFile lock(locked);
        EXPECT_THROW(FileIOUtils::DeleteFile(locked), std::runtime_error);
    }
    EXPECT_TRUE(FileIOUtils::FileExist(locked));
}

TEST(FileIOUtilsTest, DeleteFilesDeletesOnlyWhatTheMaskNames)
{
    for (bool withSubfolders : {false, true}) {
        ScratchFolder scratch;
        scratch.WriteFile(L"a.tmp", "x");
        scratch.WriteFile(L"keep.txt", "x");
        scratch.WriteFile(L"sub\\b.tmp", "x");
        scratch.WriteFile(L"sub\\keep.dat", "x");

        FileIOUtils::DeleteFiles(scratch.Path(), L"*.tmp", withSubfolders);

        EXPECT_FALSE(FileIOUtils::FileExist(scratch.File(L"a.tmp")));
        EXPECT_EQ(FileIOUtils::FileExist(scratch.File(L"sub\\b.tmp")), !withSubfolders);
        EXPECT_TRUE(FileIOUtils::FileExist(scratch.File(L"keep.txt")));
        EXPECT_TRUE(FileIOUtils::FileExist(scratch.File(L"sub\\keep.dat")));
    }
}

TEST(FileIOUtilsTest, SaveTextToFileAppendsUtf16WithoutByteOrderMark)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.File(L"text.txt");
    EXPECT_TRUE(FileIOUtils::SaveTextToFile(file, L"Аб"));
    EXPECT_TRUE(FileIOUtils::SaveTextToFile(file, L"c\r\n"));
    EXPECT_EQ(ReadFileBytes(file), std::string("\x10\x04\x31\x04" "c\0\r\0\n\0", 10));
    EXPECT_THROW(FileIOUtils::SaveTextToFile(scratch.File(L"absent\\text.txt"), L"x"), EInOutError);
}

TEST(FileIOUtilsTest, CopyFileToPathRespectsOverwrite)
{
    ScratchFolder scratch;
    const std::wstring source = scratch.WriteFile(L"src\\data.bin", "new");
    scratch.WriteFile(L"dest\\data.bin", "old");
    const std::wstring target = scratch.File(L"dest\\data.bin");

    EXPECT_THROW(FileIOUtils::CopyFileToPath(source, scratch.File(L"dest\\"), false), EOSError);
    EXPECT_EQ(ReadFileBytes(target), "old");
    FileIOUtils::CopyFileToPath(source, scratch.File(L"dest\\"), true);
    EXPECT_EQ(ReadFileBytes(target), "new");
    // A folder given without its backslash still receives the file.
    std::filesystem::create_directories(scratch.Root() / "other");
    FileIOUtils::CopyFileToPath(source, scratch.File(L"other"), false);
    EXPECT_EQ(ReadFileBytes(scratch.File(L"other\\data.bin")), "new");
    EXPECT_FALSE(FileIOUtils::FileExist(scratch.File(L"otherdata.bin")));
    EXPECT_NO_THROW(FileIOUtils::CopyFileToPath(scratch.File(L"src\\missing.bin"), scratch.File(L"dest\\"), false));
    EXPECT_FALSE(FileIOUtils::FileExist(scratch.File(L"dest\\missing.bin")));
}

TEST(FileIOUtilsTest, CopyFilesToPathCopiesTheFilesDirectlyInside)
{
    ScratchFolder scratch;
    scratch.WriteFile(L"src\\one.txt", "1");
    scratch.WriteFile(L"src\\two", "2");
    scratch.WriteFile(L"src\\inner\\three.txt", "3");
    std::filesystem::create_directories(scratch.Root() / "dest");

    FileIOUtils::CopyFilesToPath(scratch.File(L"src\\"), scratch.File(L"dest\\"), false);

    EXPECT_EQ(ReadFileBytes(scratch.File(L"dest\\one.txt")), "1");
    EXPECT_EQ(ReadFileBytes(scratch.File(L"dest\\two")), "2");
    EXPECT_FALSE(std::filesystem::exists(scratch.Root() / "dest" / "inner"));
    EXPECT_FALSE(FileIOUtils::FileExist(scratch.File(L"dest\\three.txt")));
}

TEST(FileIOUtilsTest, GetFileNameListGivesOwnFilesFirstThenEachSubfolder)
{
    ScratchFolder scratch;
    const std::wstring root = scratch.Path();
    scratch.WriteFile(L"a.txt", "x");
    scratch.WriteFile(L"b.log", "x");
    scratch.WriteFile(L"sub\\c.txt", "x");
    scratch.WriteFile(L"sub\\deeper\\d.txt", "x");
    std::filesystem::create_directories(scratch.Root() / "folder.txt");  // a folder the mask matches

    EXPECT_EQ(FileIOUtils::GetFileNameList(root, L"*.txt", false), std::vector<std::wstring>{root + L"a.txt"});
    EXPECT_EQ(FileIOUtils::GetFileNameList(root, L"*.txt", true),
              (std::vector<std::wstring>{root + L"a.txt", root + L"sub\\c.txt", root + L"sub\\deeper\\d.txt"}));
    EXPECT_EQ(Sorted(FileIOUtils::GetFileNameList(root + L"sub\\", L"*.*", true)),
              (std::vector<std::wstring>{root + L"sub\\c.txt", root + L"sub\\deeper\\d.txt"}));
    EXPECT_TRUE(FileIOUtils::GetFileNameList(root + L"missing\\", L"*.*", true).empty());
}

TEST(FileIOUtilsTest, GetFileNameListTreatsFoldersWithMoreAttributesAsFolders)
{
    ScratchFolder scratch;
    const std::wstring root = scratch.Path();
    // Wine shows folders whose names begin with a dot as hidden; Windows keeps the attribute set here.
    scratch.WriteFile(L".marked\\inside.txt", "x");
    SetFileAttributesW(scratch.File(L".marked").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    if (GetFileAttributesW(scratch.File(L".marked").c_str()) == FILE_ATTRIBUTE_DIRECTORY)
        GTEST_SKIP() << "the file system keeps no further attributes on folders";

    // Listed as a folder, not as a file, and walked into.
    EXPECT_EQ(FileIOUtils::GetFileNameList(root, L"*.*", true),
              std::vector<std::wstring>{root + L".marked\\inside.txt"});
    EXPECT_TRUE(FileIOUtils::GetFileNameList(root, L"*.*", false).empty());
}

TEST(FileIOUtilsTest, GetDirectoriesNameListNamesTheSubfolders)
{
    ScratchFolder scratch;
    const std::wstring root = scratch.Path();
    scratch.WriteFile(L"file.txt", "x");
    scratch.WriteFile(L"5.10\\x", "x");
    scratch.WriteFile(L"5.11\\inner\\x", "x");

    EXPECT_EQ(Sorted(FileIOUtils::GetDirectoriesNameList(root)),
              (std::vector<std::wstring>{root + L"5.10", root + L"5.11"}));
    EXPECT_TRUE(FileIOUtils::GetDirectoriesNameList(root + L"missing\\").empty());
}

TEST(FileIOUtilsTest, SizesOfFilesAndFolders)
{
    ScratchFolder scratch;
    const std::wstring root = scratch.Path();
    scratch.WriteFile(L"a.bin", std::string(1536, 'a'));
    scratch.WriteFile(L"sub\\b.bin", std::string(200, 'b'));
    scratch.WriteFile(L"sub\\.hidden\\c.bin", std::string(300, 'c'));

    EXPECT_EQ(FileIOUtils::GetFileSizeInt64(root + L"a.bin"), 1536);
    EXPECT_EQ(FileIOUtils::GetFileSizeInt64(root + L"a.*"), 1536);
    EXPECT_EQ(FileIOUtils::GetFileSizeInt64(root + L"missing.bin"), 0);
    EXPECT_EQ(FileIOUtils::GetFileSizeInt64(root + L"missing\\a.bin"), 0);
    EXPECT_EQ(FileIOUtils::GetDirSizeInt64(scratch.Root().wstring(), false), 1536);
    // Folders whose names begin with a dot count like any other.
    EXPECT_EQ(FileIOUtils::GetDirSizeInt64(root, true), 1536 + 200 + 300);
    EXPECT_EQ(FileIOUtils::GetDirSizeInt64(root + L"missing\\", true), 0);
}

TEST(FileIOUtilsTest, SizeTextsUseTheUsersDecimalSeparator)
{
    ScratchFolder scratch;
    const std::wstring root = scratch.Path();
    scratch.WriteFile(L"kb.bin", std::string(1536, 'a'));
    scratch.WriteFile(L"b.bin", std::string(1023, 'a'));
    scratch.WriteFile(L"sub\\half.bin", std::string(512, 'a'));
    const TFormatSettings saved = DefaultFormatSettings();
    DefaultFormatSettings() = TFormatSettings{L',', L' '};

    EXPECT_EQ(FileIOUtils::GetFileSize(root + L"kb.bin"), L"1,5 Кб");
    EXPECT_EQ(FileIOUtils::GetFileSize(root + L"b.bin"), L"1023 байт");
    EXPECT_EQ(FileIOUtils::GetDirSize(root + L"sub", true), L"512 байт");
    EXPECT_EQ(FileIOUtils::GetDirSize(root, true), L"3 Кб");  // 3071 / 1024 = 2.999..., carried to 3
    EXPECT_EQ(FileIOUtils::GetSpecialDirSize({root + L"kb.bin", root + L"sub\\half.bin"}), L"2 Кб");
    DefaultFormatSettings() = saved;
}

TEST(FileIOUtilsTest, GetDiskSizeAnswersForDrivesThatExist)
{
    const std::wstring before = CurrentFolder();
    int64_t free = 0, total = 0;
    ASSERT_TRUE(FileIOUtils::GetDiskSize(L'C', free, total));
    EXPECT_GT(total, 0);
    EXPECT_GE(free, 0);
    EXPECT_LE(free, total);
    EXPECT_EQ(CurrentFolder(), before);

    const DWORD drives = GetLogicalDrives();
    wchar_t absent = 0;
    for (wchar_t letter = L'Y'; letter > L'D' && absent == 0; --letter)
        if ((drives & (1u << (letter - L'A'))) == 0) absent = letter;
    ASSERT_NE(absent, 0);
    EXPECT_FALSE(FileIOUtils::GetDiskSize(absent, free, total));
    EXPECT_EQ(free, -1);
    EXPECT_EQ(total, -1);
    EXPECT_EQ(CurrentFolder(), before);
}

TEST(FileIOUtilsTest, GetArchiveFileInfoUnscramblesTheLastHundredBytes)
{
    ScratchFolder scratch;
    // The block is scrambled with "108" (8 + 100), the name in upper and in lower case.
    const std::string key = "108INFO.DATinfo.dat";
    std::string plain;
    while (plain.size() < 100) plain += "Version=5.10.158;Date=2026-12-12;";
    plain.resize(100);
    std::string block = plain;
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(static_cast<unsigned char>(plain[i]) + static_cast<unsigned char>(key[i % key.size()]));
    const std::wstring file = scratch.WriteFile(L"info.dat", std::string(57, '\x7f') + block);

    EXPECT_EQ(FileIOUtils::GetArchiveFileInfo(file), std::wstring(plain.begin(), plain.end()));
    EXPECT_THROW(FileIOUtils::GetArchiveFileInfo(scratch.WriteFile(L"short.dat", std::string(99, 'x'))), EInOutError);
    EXPECT_THROW(FileIOUtils::GetArchiveFileInfo(scratch.File(L"missing.dat")), EInOutError);
}

TEST(FileIOUtilsTest, IsOLEObjectInstalledAsksTheRegistry)
{
    EXPECT_TRUE(FileIOUtils::IsOLEObjectInstalled(L"Scripting.FileSystemObject"));
    EXPECT_FALSE(FileIOUtils::IsOLEObjectInstalled(L"Harvex.NoSuchClass"));
}
