// The install folder rules that need no window: how a typed folder is kept,
// which folders can be probed for space, and the free-space limit.
#include "installer/FolderRules.h"

#include <gtest/gtest.h>

namespace {

struct TTypedFolder {
    const wchar_t* Typed;
    const wchar_t* Kept;
};

class NormalizeInstallFolderTest : public ::testing::TestWithParam<TTypedFolder> {};

TEST_P(NormalizeInstallFolderTest, KeepsTheFolderWithTrailingTvx)
{
    EXPECT_EQ(NormalizeInstallFolder(GetParam().Typed), GetParam().Kept);
}

INSTANTIATE_TEST_SUITE_P(
    TypedFolders, NormalizeInstallFolderTest,
    ::testing::Values(TTypedFolder{L"E:\\Programs", L"E:\\Programs\\TVX\\"},
                      // Letter case is ignored: no second "TVX\".
                      TTypedFolder{L"e:\\programs\\tvx", L"e:\\programs\\tvx\\"},
                      TTypedFolder{L"C:\\Data\\MyTVX\\", L"C:\\Data\\MyTVX\\"},
                      TTypedFolder{L"C:\\", L"C:\\TVX\\"},
                      TTypedFolder{L"C:", L"C:\\TVX\\"},
                      TTypedFolder{L"D:\\TVX\\", L"D:\\TVX\\"},
                      // Blanks and control characters around the text go; a blank
                      // before the backslash must not stay in the folder name.
                      TTypedFolder{L"  C:\\Data \t", L"C:\\Data\\TVX\\"},
                      TTypedFolder{L"\tD:\\tvx\\\r\n", L"D:\\tvx\\"},
                      // Texts shorter than "TVX\" are compared whole.
                      TTypedFolder{L"", L"\\TVX\\"},
                      TTypedFolder{L"X\\", L"X\\TVX\\"},
                      TTypedFolder{L"VX\\", L"VX\\TVX\\"},
                      TTypedFolder{L"ATVX", L"ATVX\\"},
                      TTypedFolder{L"\\\\server\\share", L"\\\\server\\share\\TVX\\"}));

TEST(WithTrailingBackslashTest, AddsOneBackslashOnlyWhenMissing)
{
    EXPECT_EQ(WithTrailingBackslash(L""), L"\\");
    EXPECT_EQ(WithTrailingBackslash(L"C:\\Temp"), L"C:\\Temp\\");
    EXPECT_EQ(WithTrailingBackslash(L"C:\\Temp\\"), L"C:\\Temp\\");
    EXPECT_EQ(WithTrailingBackslash(L"\\"), L"\\");
}

struct TDriveCase {
    const wchar_t* Folder;
    wchar_t Letter;  // 0: no drive the space probe may try
};

class InstallDriveLetterTest : public ::testing::TestWithParam<TDriveCase> {};

TEST_P(InstallDriveLetterTest, OnlyAbsoluteDrivePathsHaveADrive)
{
    const std::optional<wchar_t> letter = InstallDriveLetter(GetParam().Folder);
    if (GetParam().Letter == 0) {
        EXPECT_FALSE(letter.has_value());
    } else {
        ASSERT_TRUE(letter.has_value());
        EXPECT_EQ(*letter, GetParam().Letter);
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, InstallDriveLetterTest,
                         ::testing::Values(TDriveCase{L"E:\\Programs\\TVX\\", L'E'},
                                           TDriveCase{L"d:\\TVX\\", L'd'},
                                           TDriveCase{L"\\\\server\\share\\TVX\\", 0},
                                           // A relative folder whose first letter names a drive
                                           // would install relative to the current directory.
                                           TDriveCase{L"cdata\\TVX\\", 0},
                                           TDriveCase{L"c:data\\TVX\\", 0},
                                           TDriveCase{L"\\TVX\\", 0},
                                           TDriveCase{L"1:\\TVX\\", 0},
                                           TDriveCase{L"Ж:\\TVX\\", 0}));

TEST(HasRoomForProductTest, NeedsTwoHundredFiftyMebibytes)
{
    EXPECT_FALSE(HasRoomForProduct(262143999));
    EXPECT_TRUE(HasRoomForProduct(262144000));
    EXPECT_TRUE(HasRoomForProduct(int64_t{5} << 40));
    // A failed probe reports -1 or 0.
    EXPECT_FALSE(HasRoomForProduct(-1));
    EXPECT_FALSE(HasRoomForProduct(0));
}

}  // namespace
