// The drive and folder probes behind the install folder rules.
#include "installer/DriveProbe.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::wstring CurrentDirectory()
{
    std::vector<wchar_t> buffer(GetCurrentDirectoryW(0, nullptr));
    GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    return buffer.data();
}

wchar_t MissingDrive()
{
    const DWORD drives = GetLogicalDrives();
    for (int letter = 'Z'; letter >= 'E'; --letter)
        if ((drives & (1u << (letter - 'A'))) == 0) return static_cast<wchar_t>(letter);
    return 0;
}

TEST(GetDriveSpaceTest, ExistingDriveReportsItsSpaceAndRestoresTheCurrentDirectory)
{
    const std::wstring before = CurrentDirectory();
    const TDriveSpace space = GetDriveSpace(L'C');
    EXPECT_TRUE(space.Ok);
    EXPECT_GT(space.FreeBytesAvailable, 0);
    EXPECT_GE(space.TotalBytes, space.FreeBytesAvailable);
    EXPECT_EQ(CurrentDirectory(), before);
}

TEST(GetDriveSpaceTest, MissingDriveIsNotOkAndLeavesTheCurrentDirectory)
{
    const wchar_t missing = MissingDrive();
    ASSERT_NE(missing, 0);
    const std::wstring before = CurrentDirectory();
    const TDriveSpace space = GetDriveSpace(missing);
    EXPECT_FALSE(space.Ok);
    EXPECT_EQ(space.FreeBytesAvailable, -1);
    EXPECT_EQ(space.TotalBytes, -1);
    EXPECT_EQ(CurrentDirectory(), before);
}

TEST(GetTempFolderTest, IsAnExistingFolderWithTrailingBackslash)
{
    const std::wstring folder = GetTempFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'\\');
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

}  // namespace
