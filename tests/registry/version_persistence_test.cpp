// The version record in the product key, the old location and manifest files.
#include "Keltrix.Updater/UpdaterUtils.h"
#include "Keltrix.Updater/Version.h"
#include "Keltrix.Vcl.Utils/ConvertError.h"
#include "WinTestSupport.h"
#include "platform/RegistryKey.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using test_support::ScratchFolder;
using test_support::ScratchProductKey;
using test_support::ScratchRegistryKey;

TVersion OfferedVersion(int32_t aPlatform, int32_t aVersion, int32_t aBuild)
{
    TVersion record;
    record.SetActualPlatform(aPlatform);
    record.SetActualVersion(aVersion);
    record.SetActualBuild(aBuild);
    return record;
}

class ProductKey : public testing::Test {
protected:
    ScratchProductKey key;
};

TEST_F(ProductKey, ReadingWithoutAKeyCreatesItAndFindsNothingInstalled)
{
    ASSERT_FALSE(key.Exists());
    TVersion record;
    EXPECT_FALSE(record.GetCurrentVersionInfoFromReg());
    EXPECT_TRUE(key.Exists());
    EXPECT_EQ(record.CurrentPlatform(), 0);
    EXPECT_EQ(record.CurrentVersion(), 0);
    EXPECT_EQ(record.CurrentBuild(), 0);
    EXPECT_TRUE(record.FullVersion().empty());
    EXPECT_TRUE(record.InstallPath().empty());
}

TEST_F(ProductKey, InstalledOnlyWhenAllThreeNumbersAreNonZero)
{
    const struct {
        const wchar_t *platform, *version, *build;
        bool installed;
        int32_t readPlatform, readVersion, readBuild;
    } cases[] = {
        {L"5", L"10", L"158", true, 5, 10, 158},
        {L"5", L"10", L"0", false, 5, 10, 0},      // a build of 0 counts as not installed
        {L"5", L"10a", L"158", false, 5, 0, 158},  // the digit test fails: 0
        {L"5", L"", L"158", false, 5, 0, 158},
        {L"05", L"010", L"0158", true, 5, 10, 158},
        {L" 5", L"10", L"158", false, 0, 10, 158},
    };
    for (const auto& c : cases) {
        key.SetText(L"Platform", c.platform);
        key.SetText(L"Version", c.version);
        key.SetText(L"Build", c.build);
        key.SetText(L"FullVersion", L"as stored");
        key.SetText(L"InstallPath", L"D:\\TVX\\");
        TVersion record;
        EXPECT_EQ(record.GetCurrentVersionInfoFromReg(), c.installed) << c.platform << "." << c.version << "." << c.build;
        EXPECT_EQ(record.CurrentPlatform(), c.readPlatform);
        EXPECT_EQ(record.CurrentVersion(), c.readVersion);
        EXPECT_EQ(record.CurrentBuild(), c.readBuild);
        EXPECT_EQ(record.FullVersion(), L"as stored");
        EXPECT_EQ(record.InstallPath(), L"D:\\TVX\\");
    }
}

TEST_F(ProductKey, ReadErrorsReachTheCaller)
{
    key.SetText(L"Build", L"12345678901");  // digits, but no 32-bit number
    TVersion record;
    EXPECT_THROW(record.GetCurrentVersionInfoFromReg(), EConvertError);
    key.SetDword(L"Build", 158);
    EXPECT_THROW(record.GetCurrentVersionInfoFromReg(), ERegistryException);
}

TEST_F(ProductKey, OfferedVersionWrittenReadsBackAsInstalled)
{
    TVersion writer = OfferedVersion(5, 10, 158);
    writer.SetInstallPath(L"D:\\TVX\\");
    writer.SetFullVersion(L"not written");
    writer.SetActualVersionInfoIntoReg();

    EXPECT_EQ(key.TextOf(L"Platform"), L"5");
    EXPECT_EQ(key.TextOf(L"Version"), L"10");
    EXPECT_EQ(key.TextOf(L"Build"), L"158");
    EXPECT_EQ(key.TextOf(L"FullVersion"), L"5.10.158");
    EXPECT_EQ(key.TextOf(L"InstallPath"), L"D:\\TVX\\");

    TVersion reader;
    EXPECT_TRUE(reader.GetCurrentVersionInfoFromReg());
    EXPECT_EQ(reader.CurrentPlatform(), 5);
    EXPECT_EQ(reader.CurrentVersion(), 10);
    EXPECT_EQ(reader.CurrentBuild(), 158);
    EXPECT_EQ(reader.FullVersion(), writer.FullActualVersion());
    EXPECT_EQ(reader.InstallPath(), L"D:\\TVX\\");
}

TEST_F(ProductKey, CurrentVersionKeepsItsFullTextAsIs)
{
    TVersion record;
    record.SetCurrentPlatform(5);
    record.SetCurrentVersion(9);
    record.SetCurrentBuild(7);
    record.SetFullVersion(L"5.09.007");
    record.SetInstallPath(L"C:\\TVX\\");
    record.SetCurrentVersionInfoIntoReg();
    EXPECT_EQ(key.TextOf(L"Version"), L"9");
    EXPECT_EQ(key.TextOf(L"FullVersion"), L"5.09.007");  // not rebuilt from the numbers
    EXPECT_EQ(key.TextOf(L"InstallPath"), L"C:\\TVX\\");
}

TEST_F(ProductKey, LastWorkedVersionIsTheInstalledOneBeforeTheChange)
{
    TVersion record;
    record.SetCurrentPlatform(5);
    record.SetCurrentVersion(9);
    record.SetCurrentBuild(140);
    record.SetLastWorkedPlatform(1);  // the record's own last-worked numbers are not used
    record.SetLastWorkedVersionInfoIntoReg();
    EXPECT_EQ(key.TextOf(L"LastWorkedPlatform"), L"5");
    EXPECT_EQ(key.TextOf(L"LastWorkedVersion"), L"9");
    EXPECT_EQ(key.TextOf(L"LastWorkedBuild"), L"140");

    TVersion reader;
    EXPECT_TRUE(reader.GetLastWorkedVersionInfoFromReg());
    EXPECT_EQ(reader.LastWorkedPlatform(), 5);
    EXPECT_EQ(reader.LastWorkedVersion(), 9);
    EXPECT_EQ(reader.LastWorkedBuild(), 140);

    // Nothing installed before: the last-worked version is 0.0.0.
    TVersion fresh;
    fresh.SetLastWorkedVersionInfoIntoReg();
    EXPECT_EQ(key.TextOf(L"LastWorkedPlatform"), L"0");
    EXPECT_EQ(key.TextOf(L"LastWorkedBuild"), L"0");
}

TEST_F(ProductKey, LastWorkedReadCatchesErrorsAndKeepsWhatItRead)
{
    TVersion missing;
    EXPECT_TRUE(missing.GetLastWorkedVersionInfoFromReg());  // missing values read as 0
    EXPECT_EQ(missing.LastWorkedPlatform(), 0);

    key.SetText(L"LastWorkedPlatform", L"5");
    key.SetDword(L"LastWorkedVersion", 10);
    key.SetText(L"LastWorkedBuild", L"158");
    TVersion record;
    record.SetLastWorkedBuild(99);
    EXPECT_FALSE(record.GetLastWorkedVersionInfoFromReg());
    EXPECT_EQ(record.LastWorkedPlatform(), 5);  // read before the error
    EXPECT_EQ(record.LastWorkedBuild(), 99);    // never reached

    key.SetText(L"LastWorkedVersion", L"99999999999");
    EXPECT_FALSE(record.GetLastWorkedVersionInfoFromReg());
}

TEST_F(ProductKey, ValuesAreVisibleToTheSystemsRegistryTool)
{
    TVersion record = OfferedVersion(5, 10, 158);
    record.SetInstallPath(L"D:\\TVX\\");
    record.SetActualVersionInfoIntoReg();
    record.SetLastWorkedVersionInfoIntoReg();
    DWORD exitCode = 1;
    const std::string listing =
        test_support::RunAndCapture(L"reg.exe query \"HKCU\\SOFTWARE\\TVX\\Corvello\"", &exitCode);
    EXPECT_EQ(exitCode, 0u) << listing;
    for (const char* expected : {"Platform", "REG_SZ", "5.10.158", "D:\\TVX\\", "LastWorkedBuild"})
        EXPECT_NE(listing.find(expected), std::string::npos) << expected << " missing from:\n" << listing;
}

class OldLocation : public testing::Test {
protected:
    ScratchRegistryKey old{HKEY_LOCAL_MACHINE, L"SOFTWARE\\TVX"};
};

TEST_F(OldLocation, ReadsVersionTextBuildAndFolder)
{
    old.SetText(L"Vers", L"5.10");
    old.SetText(L"Build", L"158");
    old.SetText(L"InstallPath", L"C:\\TVX\\");
    TVersion record;
    EXPECT_TRUE(record.GetCurrentVersionInfoFromOldReg());
    EXPECT_EQ(record.FullVersion(), L"5.10.158");
    EXPECT_EQ(record.CurrentPlatform(), 5);
    EXPECT_EQ(record.CurrentVersion(), 10);
    EXPECT_EQ(record.CurrentBuild(), 158);
    EXPECT_EQ(record.InstallPath(), L"C:\\TVX\\");
}

TEST_F(OldLocation, MissingValuesGiveADotAndNothingInstalled)
{
    TVersion record;
    EXPECT_FALSE(record.GetCurrentVersionInfoFromOldReg());
    EXPECT_EQ(record.FullVersion(), L".");
    old.SetText(L"Vers", L"5.10a");  // split leniently here, no digit test
    old.SetText(L"Build", L"7");
    EXPECT_TRUE(record.GetCurrentVersionInfoFromOldReg());
    EXPECT_EQ(record.CurrentVersion(), 10);
}

TEST(ManifestVersion, WrittenAndReadBack)
{
    ScratchFolder folder;
    TVersion writer;
    writer.SetCurrentPlatform(5);
    writer.SetCurrentVersion(10);
    writer.SetCurrentBuild(158);
    writer.SetCurrentVersionInfoIntoFile(folder.Path());
    EXPECT_EQ(UpdaterUtils::GetVersionInfoFromFile(folder.Path()), L"5.10.158");

    TVersion reader;
    reader.GetCurrentVersionInfoFromFile(folder.Path());
    EXPECT_EQ(reader.FullVersion(), L"5.10.158");
    EXPECT_EQ(reader.CurrentPlatform(), 5);
    EXPECT_EQ(reader.CurrentVersion(), 10);
    EXPECT_EQ(reader.CurrentBuild(), 158);

    TVersion offered;
    offered.SetFullVersion(L"untouched");
    offered.GetActualVersionInfoFromFile(folder.Path());
    EXPECT_EQ(offered.FullActualVersion(), L"5.10.158");
    EXPECT_EQ(offered.FullVersion(), L"untouched");
    EXPECT_EQ(offered.CurrentPlatform(), 0);
}

TEST(ManifestVersion, ReadsLeniently)
{
    ScratchFolder folder;
    const struct {
        const char* manifest;  // nullptr: no manifest in the folder
        const wchar_t* text;
        int32_t platform, version, build;
    } cases[] = {
        {nullptr, L"0.0", 0, 0, 0},
        {"[VersionData]\r\nVersion=5.10\r\nBuild=158\r\nRateDate=04.03.2026\r\n", L"5.10.158", 5, 10, 158},
        {"[VersionData]\r\nVersion=05\r\nBuild=1\r\n", L"05.1", 5, 1, 0},  // the remote-assistance variant
        {"[VersionData]\r\nVersion=\r\nBuild=\r\n", L"0.0", 0, 0, 0},
        {"[VersionData]\r\nVersion=5.10a\r\nBuild=158\r\n", L"5.10a.158", 5, 10, 158},
        {"[versiondata]\r\nversion = 5.10 \r\nBUILD=\"158\"\r\n", L"5.10.158", 5, 10, 158},
    };
    for (const auto& c : cases) {
        DeleteFileW(folder.File(L"verinfo.ini").c_str());
        if (c.manifest != nullptr) folder.WriteFile(L"verinfo.ini", c.manifest);
        EXPECT_EQ(UpdaterUtils::GetVersionInfoFromFile(folder.Path()), c.text);
        TVersion record;
        record.GetActualVersionInfoFromFile(folder.Path());
        EXPECT_EQ(record.ActualPlatform(), c.platform);
        EXPECT_EQ(record.ActualVersion(), c.version);
        EXPECT_EQ(record.ActualBuild(), c.build);
    }
}

TEST(ManifestVersion, UpdateTypeOfTwoFolders)
{
    ScratchFolder installed, offered;
    installed.WriteFile(L"verinfo.ini", "[VersionData]\r\nVersion=5.10\r\nBuild=158\r\n");
    offered.WriteFile(L"verinfo.ini", "[VersionData]\r\nVersion=5.11\r\nBuild=1\r\n");
    EXPECT_EQ(UpdaterUtils::GetUpdateTypeFromVersionFiles(installed.Path(), offered.Path()), TUpdateType::utVersion);
    EXPECT_EQ(UpdaterUtils::GetUpdateTypeFromVersionFiles(offered.Path(), installed.Path()), TUpdateType::utNone);
    EXPECT_EQ(UpdaterUtils::GetUpdateTypeFromVersionFiles(installed.Path(), installed.Path()), TUpdateType::utBuild);
}
}  // namespace
