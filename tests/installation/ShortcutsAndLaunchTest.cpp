// The desktop-shortcut step and the start of the installed product, called
// directly, against the real ShellLink object, registry and shell under Wine.
#include "InstallationFixture.h"
#include "engine/DesktopShortcuts.h"
#include "engine/ProcessState.h"
#include "engine/ProductLaunch.h"
#include "platform/WinError.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <thread>

namespace {

class ShortcutStep : public testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { CoUninitialize(); }

    std::wstring Desktop(const wchar_t* aName) const
    {
        const std::wstring folder = fScratch.Path() + aName + L"\\";
        std::filesystem::create_directories(folder);
        return folder;
    }

    test_support::ScratchFolder fScratch;
};

TEST_F(ShortcutStep, ADesktopThatCannotBeReadIsSkippedNotReplacedByTheDriveRoot)
{
    const std::wstring allUsers = Desktop(L"AllUsers"), user = Desktop(L"User");
    TShellFoldersRedirect redirect(allUsers, user);
    redirect.RemoveAllUsersValue();

    const TDesktopFolders folders = ReadDesktopFolders();
    EXPECT_EQ(folders.AllUsers, L"");
    EXPECT_EQ(folders.CurrentUser, user);
    EXPECT_TRUE(ReplaceDesktopShortcuts(fScratch.Path() + L"TVX\\", folders).empty());

    EXPECT_EQ(LinkFilesIn(user), (std::vector<std::wstring>{L"Сорвента.lnk"}));
    EXPECT_TRUE(LinkFilesIn(allUsers).empty());
    for (const wchar_t* name : {L"\\Тарвис шаблоны.lnk", L"\\Удаленный доступ.lnk", L"\\Сорвента.lnk"})
        EXPECT_FALSE(std::filesystem::exists(name)) << testing::PrintToString(std::wstring(name));
}

TEST_F(ShortcutStep, AShortcutThatCannotBeSavedIsReturned)
{
    const std::wstring user = Desktop(L"User");
    // A folder stands where the product's link file would go.
    std::filesystem::create_directories(user + L"Сорвента.lnk");
    const auto unsaved = ReplaceDesktopShortcuts(fScratch.Path() + L"TVX\\", TDesktopFolders{L"", user});
    EXPECT_EQ(unsaved, (std::vector<std::wstring>{user + L"Сорвента.lnk"}));
}

class LaunchTest : public testing::Test {
protected:
    void TearDown() override { EndProcessesUnder(fScratch.Path()); }
    test_support::ScratchFolder fScratch;
};

TEST_F(LaunchTest, WritesTheStartScriptAndStartsTheProduct)
{
    const std::wstring productFolder = fScratch.Path() + L"TVX\\Harvex\\";
    std::filesystem::create_directories(productFolder + L"tmp");
    std::filesystem::copy_file(DEMO_BUILD_DIR L"\\programs\\demo_harvex\\Harvex.exe", productFolder + L"Harvex.exe");
    StagingFolder = productFolder + L"tmp\\";
    const std::wstring exe = productFolder + L"Harvex.exe";
    const auto runsFromScratch = [&] {
        for (const std::wstring& image : RunningImages())
            if (CompareStringOrdinal(image.c_str(), -1, exe.c_str(), -1, TRUE) == CSTR_EQUAL) return true;
        return false;
    };

    LaunchInstalledProgram(exe);

    // The scratch path is plain ASCII, the same in every ANSI code page.
    ASSERT_TRUE(std::all_of(exe.begin(), exe.end(), [](wchar_t c) { return c < 128; }));
    std::ifstream script(std::filesystem::path(StagingFolder + L"run.bat"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string(exe.begin(), exe.end()) + "\r\nExit\r\n");
    bool started = false;
    for (int i = 0; i < 300 && !started; ++i) {
        started = runsFromScratch();
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(started);
}

TEST_F(LaunchTest, AStartScriptThatCannotBeWrittenRaises)
{
    StagingFolder = fScratch.Path() + L"gone\\";
    EXPECT_THROW(LaunchInstalledProgram(fScratch.Path() + L"TVX\\Harvex\\Harvex.exe"), EOSError);
}

}  // namespace
