// How a file of the product archive is installed, read from the version manifest (portable).
#include "engine/Manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The telling rows of a product manifest, CR LF line ends.
const char* const kManifest =
    "[VersionData]\r\nVersion=5.10\r\nBuild=158\r\nRateDate=04.03.2026\r\n"
    "[GrDef.ini]\r\nDateTime=22.06.2015 11:51:46\r\nFSize=2924\r\nInstallPath=Harvex\\\r\nFName=GrDef.ini\r\nReadOnly=0\r\n"
    "[WorkData1.abs]\r\nDateTime=25.07.2025 17:11:04\r\nFSize=3040044\r\nInstallPath=Data\\WorkData510\\\r\n"
    "FName=WorkData.abs\r\nReadOnly=1\r\n"
    "[158UpdateNSI.sql]\r\nDateTime=04.03.2026 15:28:11\r\nFSize=172\r\nInstallPath=harvex\\Updates\\\r\n"
    "FName=158UpdateNSI.sql\r\nReadOnly=0\r\n"
    "[NoKeys.dat]\r\nDateTime=23.06.2014 9:28:30\r\nFSize=1\r\n"
    "[Word.dat]\r\nReadOnly=yes\r\nFSize=12k\r\n"
    "[Two.dat]\r\nReadOnly=2\r\n"
    "[Hex.dat]\r\nReadOnly=0x1\r\n"
    "[HexZero.dat]\r\nReadOnly=0x0\r\n"
    "[Empty.dat]\r\nInstallPath=\r\nFName=\r\nReadOnly=\r\nFSize=\r\n"
    "[Big.db]\r\nFSize=5000000000\r\n"
    "[Cyr.chm]\r\nInstallPath=Harvex\\Help\\\r\nFName=\xD1\xEF\xF0\xE0\xE2\xEA\xE0.chm\r\n";

TEST(ManifestEntry, ReadsPathNameAndKeepRuleWithDefaults)
{
    const TManifest manifest = TManifest::Parse(kManifest);
    const struct {
        const wchar_t* section;
        const wchar_t* installPath;
        const wchar_t* name;
        bool keep;
    } cases[] = {
        {L"GrDef.ini", L"Harvex\\", L"GrDef.ini", false},
        {L"WorkData1.abs", L"Data\\WorkData510\\", L"WorkData.abs", true},
        {L"158UpdateNSI.sql", L"harvex\\Updates\\", L"158UpdateNSI.sql", false},
        {L"workdata1.ABS", L"Data\\WorkData510\\", L"WorkData.abs", true},  // names ignore case
        {L"NoKeys.dat", L"", L"NoKeys.dat", false},                        // every default
        {L"NotInManifest.dat", L"", L"NotInManifest.dat", false},
        {L"Word.dat", L"", L"Word.dat", false},  // a word counts as 0: replace
        {L"Two.dat", L"", L"Two.dat", true},
        {L"Hex.dat", L"", L"Hex.dat", true},
        {L"HexZero.dat", L"", L"HexZero.dat", false},
        {L"Empty.dat", L"", L"Empty.dat", false},
        {L"Cyr.chm", L"Harvex\\Help\\", L"Справка.chm", false},  // code page 1251
    };
    for (const auto& c : cases) {
        const TManifestEntry entry = manifest.Entry(c.section);
        EXPECT_EQ(entry.InstallPath, c.installPath) << testing::PrintToString(std::wstring(c.section));
        EXPECT_EQ(entry.FName, c.name) << testing::PrintToString(std::wstring(c.section));
        EXPECT_EQ(entry.ReadOnly, c.keep) << testing::PrintToString(std::wstring(c.section));
    }
}

// The sizes that the Progress page measures the extraction against.
TEST(ManifestEntry, FileSizeIsReadWhenItIsADecimalNumber)
{
    const TManifest manifest = TManifest::Parse(kManifest);
    const struct {
        const wchar_t* section;
        std::optional<uint64_t> size;
    } cases[] = {
        {L"GrDef.ini", 2924},
        {L"WorkData1.abs", 3040044},
        {L"Big.db", 5000000000ull},          // beyond 32 bits
        {L"Word.dat", std::nullopt},         // not a number
        {L"Empty.dat", std::nullopt},        // empty
        {L"Hex.dat", std::nullopt},          // no row
        {L"NotInManifest.dat", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manifest.Entry(c.section).FSize, c.size) << testing::PrintToString(std::wstring(c.section));
}
}  // namespace

namespace {
// The files an installation placed, as the uninstaller reads them back: every
// section but the version data, in file order, a name repeated in another
// letter case once.
TEST(ManifestFiles, EverySectionButTheVersionDataOnce)
{
    const TManifest manifest = TManifest::Parse(
        "[VersionData]\r\nVersion=5.10\r\n[GrDef.ini]\r\nReadOnly=0\r\n[versiondata]\r\nBuild=1\r\n"
        "[WorkData1.abs]\r\nReadOnly=1\r\n[GRDEF.INI]\r\nReadOnly=1\r\n[Empty.dat]\r\n");
    EXPECT_EQ(manifest.Files(), (std::vector<std::wstring>{L"GrDef.ini", L"WorkData1.abs", L"Empty.dat"}));
    EXPECT_TRUE(TManifest::Parse("").Files().empty());
}
}  // namespace
