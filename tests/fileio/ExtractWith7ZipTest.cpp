// The 7-Zip unpacker against the project's extractor started as "7z.exe", with
// archives made by the project's archiver, all under Wine.
#include "FileIOTestSupport.h"
#include "Keltrix.Vcl.Utils/ExtractWith7Zip.h"
#include "Keltrix.Vcl.Utils/FileIOUtils.h"
#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

using fileio_test::CopyChildProgram;
using fileio_test::ReadFileBytes;
using fileio_test::ReadRecord;
using test_support::ScratchFolder;

namespace {
const std::wstring kPassword = L"tollak52morvin6074besuka3318onvetralquidsemb";

// A program folder with the extractor as 7z.exe and an archive made of
//   CHANGE.TXT ("change text"), EMPTY.TXT (no bytes), notes\NOTE.TXT ("note"),
// protected by kPassword.
class SevenZipFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifndef SEVEN_ZIP_PROGRAM
        GTEST_SKIP() << "this build has no extractor that answers to the 7-Zip command line";
#else
        fProgramFolder = fScratch.File(L"program\\");
        std::filesystem::create_directories(fProgramFolder);
        std::filesystem::copy_file(fileio_test::BuildPath(SEVEN_ZIP_PROGRAM), fProgramFolder + L"7z.exe");
        fScratch.WriteFile(L"src\\CHANGE.TXT", "change text");
        fScratch.WriteFile(L"src\\EMPTY.TXT", "");
        fScratch.WriteFile(L"src\\notes\\NOTE.TXT", "note");
        fArchive = fScratch.File(L"updates\\CHANGE.TXT.rar");
        std::filesystem::create_directories(fScratch.Root() / "updates");
        DWORD exitCode = 1;
        test_support::RunAndCapture(L"\"" + fileio_test::BuildPath(RAR_PROGRAM) + L"\" a -p" + kPassword + L" -r -ep1 \"" +
                                        fArchive + L"\" \"" + fScratch.File(L"src\\*") + L"\"",
                                    &exitCode);
        ASSERT_EQ(exitCode, 0u) << "the archiver failed";
#endif
    }

    std::wstring Destination(const std::wstring& aName) const { return fScratch.File(aName); }

    ScratchFolder fScratch;
    std::wstring fProgramFolder;
    std::wstring fArchive;
};
}

TEST_F(SevenZipFixture, ASingleFileIsThereWhenTrueIsAnswered)
{
    struct {
        const char* label;
        std::wstring destination;
    } const cases[] = {
        {"destination without backslash", Destination(L"out")},
        {"destination with backslash", Destination(L"out2\\")},
        {"the archive's own folder", Destination(L"updates\\")},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(ExtractWith7Zip(fProgramFolder, fArchive, L"CHANGE.TXT", c.destination, kPassword)) << c.label;
        EXPECT_EQ(ReadFileBytes(FileIOUtils::AddSlash(c.destination) + L"CHANGE.TXT"), "change text") << c.label;
    }
}

TEST_F(SevenZipFixture, ASingleFileThatIsNotThereOrEmptyIsFalse)
{
    const std::wstring out = Destination(L"out\\");
    struct {
        const char* label;
        std::wstring mask;
        std::wstring password;
    } const cases[] = {
        {"wrong password", L"CHANGE.TXT", L"wrong"},
        {"empty file", L"EMPTY.TXT", kPassword},
        {"name not in the archive", L"OTHER.TXT", kPassword},
    };
    for (const auto& c : cases) {
        // An earlier copy is removed first, so it cannot pass for the new one.
        fScratch.WriteFile(L"out\\" + c.mask, "earlier copy");
        EXPECT_FALSE(ExtractWith7Zip(fProgramFolder, fArchive, c.mask, out, c.password)) << c.label;
        if (c.mask != L"EMPTY.TXT") {
            EXPECT_FALSE(FileIOUtils::FileExist(out + c.mask)) << c.label;
        }
    }
}

TEST_F(SevenZipFixture, AWildcardMaskIsTrueOnlyWhenTheProgramSucceeded)
{
    const std::wstring out = Destination(L"all");
    EXPECT_TRUE(ExtractWith7Zip(fProgramFolder, fArchive, L"*.*", out, kPassword));
    EXPECT_EQ(ReadFileBytes(out + L"\\CHANGE.TXT"), "change text");
    EXPECT_EQ(ReadFileBytes(out + L"\\notes\\NOTE.TXT"), "note");
    EXPECT_TRUE(FileIOUtils::FileExist(out + L"\\EMPTY.TXT"));

    EXPECT_FALSE(ExtractWith7Zip(fProgramFolder, fArchive, L"*.*", Destination(L"wrong"), L"wrong"));
    EXPECT_FALSE(FileIOUtils::FileExist(Destination(L"wrong\\CHANGE.TXT")));
    // "?" is a wildcard too: the file asked for is named by the mask only.
    EXPECT_TRUE(ExtractWith7Zip(fProgramFolder, fArchive, L"CHANGE.TX?", Destination(L"question"), kPassword));
    EXPECT_EQ(ReadFileBytes(Destination(L"question\\CHANGE.TXT")), "change text");
}

TEST_F(SevenZipFixture, NothingToRunOrNoPlaceToUnpackIsFalse)
{
    struct {
        const char* label;
        std::wstring programFolder;
        std::wstring archive;
        std::wstring mask;
        std::wstring destination;
    } const cases[] = {
        {"no program, single file", Destination(L"empty\\"), fArchive, L"CHANGE.TXT", Destination(L"a")},
        {"no program, wildcard", Destination(L"empty\\"), fArchive, L"*.*", Destination(L"b")},
        {"missing archive", fProgramFolder, Destination(L"updates\\missing.rar"), L"*.*", Destination(L"c")},
        {"archive folder missing", fProgramFolder, Destination(L"nowhere\\CHANGE.TXT.rar"), L"*.*", Destination(L"d")},
        {"destination's parent missing", fProgramFolder, fArchive, L"*.*", Destination(L"absent\\child")},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ExtractWith7Zip(c.programFolder, c.archive, c.mask, c.destination, kPassword)) << c.label;
}

TEST_F(SevenZipFixture, AnEarlierCopyThatCannotBeRemovedMakesItFalse)
{
    const std::wstring old = fScratch.WriteFile(L"out\\CHANGE.TXT", "earlier copy");
    SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(ExtractWith7Zip(fProgramFolder, fArchive, L"CHANGE.TXT", Destination(L"out"), kPassword));
    EXPECT_EQ(ReadFileBytes(old), "earlier copy");
}

// The exact command line, seen by a stand-in program that records it.
TEST(SevenZipCommandLineTest, TheProgramGetsThe7ZipCommandLineInItsOwnFolder)
{
    ScratchFolder scratch;
    const std::wstring programFolder = scratch.File(L"tools\\");
    const std::wstring program = CopyChildProgram(programFolder + L"7z.exe");
    const std::wstring archive = scratch.WriteFile(L"a b\\CHANGE.TXT.rar", "not read by the stand-in");

    EXPECT_TRUE(ExtractWith7Zip(programFolder, archive, L"*.*", scratch.File(L"dest\\"), L"secret"));

    const auto record = ReadRecord(program + L".command.txt");
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[0], L"\"" + program + L"\" x -psecret -r -y \"" + archive + L"\" -o\"" + scratch.File(L"dest\\") +
                             L"\" \"*.*\"");
    EXPECT_EQ(record[1] + L"\\", programFolder);
    EXPECT_TRUE(std::filesystem::is_directory(scratch.Root() / "dest"));
}
