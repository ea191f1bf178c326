// The drive and folder probes behind the install folder rules.
#include "WinTestSupport.h"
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

// The test prefix maps D: to a folder beside it; renaming that folder makes D:
// a drive that is not ready, as an empty optical drive is.
class DriveDTakenAway {
public:
    DriveDTakenAway() : fFolder(WindowsPathOf(WINE_DRIVE_D_FOLDER)), fAway(fFolder + L".away")
    {
        fTaken = MoveFileW(fFolder.c_str(), fAway.c_str()) != FALSE;
    }
    ~DriveDTakenAway()
    {
        if (fTaken) MoveFileW(fAway.c_str(), fFolder.c_str());
    }
    DriveDTakenAway(const DriveDTakenAway&) = delete;
    DriveDTakenAway& operator=(const DriveDTakenAway&) = delete;
    bool Taken() const { return fTaken; }

    // The Unix folder as Wine's drive Z: shows it.
    static std::wstring WindowsPathOf(const char* aUnixPath)
    {
        std::wstring path = L"Z:";
        for (const char* c = aUnixPath; *c != '\0'; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
        return path;
    }

private:
    std::wstring fFolder;
    std::wstring fAway;
    bool fTaken = false;
};

TEST(DefaultInstallFolderTest, IsOnDriveDWhenItIsReadyElseOnDriveC)
{
    if (GetFileAttributesW(DriveDTakenAway::WindowsPathOf(WINE_DRIVE_D_FOLDER).c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "runs in the test prefix, whose drive D: is " << WINE_DRIVE_D_FOLDER;
    const std::wstring before = CurrentDirectory();
    EXPECT_EQ(DefaultInstallFolder(), L"D:\\TVX\\");
    // Every probe of D: stays there, and a current directory holds its folder open.
    SetCurrentDirectoryW(L"C:\\");
    {
        DriveDTakenAway notReady;
        ASSERT_TRUE(notReady.Taken());
        EXPECT_EQ(DefaultInstallFolder(), L"C:\\TVX\\");
    }
    EXPECT_EQ(DefaultInstallFolder(), L"D:\\TVX\\");
    SetCurrentDirectoryW(before.c_str());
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
    const wchar_t missing = test_support::MissingDriveLetter();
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

namespace {

// Sets TMP and TEMP for one scope, so that the temporary folder can be made
// one that does not fit the 256-character buffer.
class TTempVariables {
public:
    explicit TTempVariables(const std::wstring& aFolder)
    {
        for (const wchar_t* name : {L"TMP", L"TEMP"}) {
            wchar_t old[1024] = {};
            const DWORD length = GetEnvironmentVariableW(name, old, 1024);
            fSaved.push_back({name, std::wstring(old, length), length != 0});
            SetEnvironmentVariableW(name, aFolder.c_str());
        }
    }
    ~TTempVariables()
    {
        for (const TSaved& saved : fSaved)
            SetEnvironmentVariableW(saved.Name, saved.Existed ? saved.Value.c_str() : nullptr);
    }

private:
    struct TSaved {
        const wchar_t* Name;
        std::wstring Value;
        bool Existed;
    };
    std::vector<TSaved> fSaved;
};

TEST(GetTempFolderTest, FolderTooLongForTheBufferGivesNoFolderRatherThanACutOne)
{
    const TTempVariables longTemp(L"C:\\" + std::wstring(300, L'a'));
    EXPECT_EQ(GetTempFolder(), L"");
}

}  // namespace
