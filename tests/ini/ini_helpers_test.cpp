// One-value INI access through the platform's private-profile functions.
#include "Keltrix.Vcl.Utils/IniFileUtils.h"
#include "IniRuleCases.h"
#include "WinTestSupport.h"
#include "engine/IniText.h"
#include "platform/OwnedHandle.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using test_support::ScratchFolder;

// Each test gets its own scratch folder; Read writes test.ini there from the given bytes and reads
// one key back from that path.
class IniReading : public testing::Test {
protected:
    ScratchFolder folder;
    // Callers compare against "DEF" to see when the reader fell back to the default.
    std::wstring Read(const std::string& aFileBytes, const std::wstring& aSection, const std::wstring& aKey,
                      const std::wstring& aDefault = L"DEF")
    {
        return IniFileUtils::IniFileStringReader(folder.WriteFile(L"test.ini", aFileBytes), aSection, aKey, aDefault);
    }
};

TEST_F(IniReading, FollowsThePrivateProfileRules)
{
    // The label is streamed so that a failing assertion names its case.
    for (const auto& c : test_support::kIniRuleCases) EXPECT_EQ(Read(c.file, c.section, c.key), c.expected) << c.label;
}

TEST_F(IniReading, ProjectReaderAgreesWithThePlatformReader)
{
    for (const auto& c : test_support::kIniRuleCases) {
        const auto own = TIniText::Parse(c.file).Value(c.section, c.key);
        // The project's parser tells an absent key (no value) from an empty one, but the platform
        // reader is expected to give the default for both, so both are mapped to "DEF" before
        // comparing; "K=" gives an empty string from Parse and "DEF" from Read.
        EXPECT_EQ(own && !own->empty() ? *own : L"DEF", Read(c.file, c.section, c.key)) << c.label;
    }
    // 3000 characters is past the 2047-character cut checked below, so the project parser must cut
    // the value at the same place.
    const std::string longValue = "[V]\r\nK=" + std::string(3000, 'x') + "\r\n";
    EXPECT_EQ(TIniText::Parse(longValue).Value(L"V", L"K"), Read(longValue, L"V", L"K"));
}

TEST_F(IniReading, MissingFileGivesTheDefault)
{
    // An absent file in an existing folder and a path whose drive and folders do not exist must
    // both give the default, not an error.
    EXPECT_EQ(IniFileUtils::IniFileStringReader(folder.File(L"absent.ini"), L"V", L"K", L"0"), L"0");
    EXPECT_EQ(IniFileUtils::IniFileStringReader(L"Z:\\no\\such\\folder\\x.ini", L"V", L"K", L"0"), L"0");
}

TEST_F(IniReading, ValuesBeyond2047CharactersAreCut)
{
    // 3000 lies over the limit and 2047 exactly on it, so the cut keeps 2047 characters and a
    // value of exactly that length survives whole.
    const std::string longValue(3000, 'x');
    const std::wstring read = Read("[V]\r\nK=" + longValue + "\r\n", L"V", L"K");
    EXPECT_EQ(read, std::wstring(2047, L'x'));
    EXPECT_EQ(Read("[V]\r\nK=" + std::string(2047, 'y') + "\r\n", L"V", L"K"), std::wstring(2047, L'y'));
}

TEST(IniWriting, WritesCreatesAndReplaces)
{
    ScratchFolder folder;
    const std::wstring file = folder.File(L"new.ini");
    // The first write must create the file; the reads below mean nothing if it failed.
    ASSERT_TRUE(IniFileUtils::IniFileStringWriter(file, L"VersionData", L"Version", L"5.10"));
    ASSERT_TRUE(IniFileUtils::IniFileStringWriter(file, L"VersionData", L"Build", L"158"));
    ASSERT_TRUE(IniFileUtils::IniFileStringWriter(file, L"VersionData", L"Build", L"159"));
    EXPECT_EQ(IniFileUtils::IniFileStringReader(file, L"VersionData", L"Version", L""), L"5.10");
    // Reading 159 shows that the second write replaced the value rather than leaving the first one
    // in front of it.
    EXPECT_EQ(IniFileUtils::IniFileStringReader(file, L"VersionData", L"Build", L""), L"159");
}

TEST(IniWriting, RefusedWriteGivesFalseAndRaisesNothing)
{
    ScratchFolder folder;
    // Another program holds the file open without sharing it.
    const std::wstring locked = folder.WriteFile(L"locked.ini", "[V]\r\nK=1\r\n");
    {
        // Sharing mode 0 makes this an exclusive open; the inner block bounds the lock so that the
        // read below can open the file again.
        TKernelHandle lock(CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                       nullptr));
        ASSERT_NE(lock.Get(), INVALID_HANDLE_VALUE);
        // Both writers must report the refusal as false without throwing.
        EXPECT_FALSE(IniFileUtils::IniFileStringWriter(locked, L"V", L"K", L"2"));
        EXPECT_FALSE(IniFileUtils::IniFileBoolWriter(locked, L"V", L"K", true));
    }
    // Still "1": neither refused write changed the file.
    EXPECT_EQ(IniFileUtils::IniFileStringReader(locked, L"V", L"K", L""), L"1");

    EXPECT_FALSE(IniFileUtils::IniFileStringWriter(folder.File(L"missing\\sub\\x.ini"), L"V", L"K", L"2"));
    EXPECT_FALSE(IniFileUtils::IniFileStringWriter(folder.Path(), L"V", L"K", L"2"));  // a folder, not a file
}

TEST(IniBooleans, ReadIntegersAndFallBackToTheDefault)
{
    ScratchFolder folder;
    // whenDefaultFalse and whenDefaultTrue are the expected results with each default; "0x10" and
    // "0x0" show that hex is read as a number, while "yes" and "true" are not numbers and give
    // whatever the default is.
    const struct {
        std::string stored;  // empty: no such key
        bool whenDefaultFalse, whenDefaultTrue;
    } cases[] = {
        {"1", true, true}, {"2", true, true}, {"-1", true, true}, {"0", false, false}, {"0x0", false, false},
        {"0x10", true, true}, {"yes", false, true}, {"true", false, true}, {"", false, true},
    };
    for (const auto& c : cases) {
        // An empty stored string writes only another key, so Flag is absent and the default
        // decides.
        const std::string file = c.stored.empty() ? "[S]\r\nOther=1\r\n" : "[S]\r\nFlag=" + c.stored + "\r\n";
        const std::wstring path = folder.WriteFile(L"bool.ini", file);
        EXPECT_EQ(IniFileUtils::IniFileBoolReader(path, L"S", L"Flag", false), c.whenDefaultFalse) << c.stored;
        EXPECT_EQ(IniFileUtils::IniFileBoolReader(path, L"S", L"Flag", true), c.whenDefaultTrue) << c.stored;
    }
    const std::wstring path = folder.File(L"written.ini");
    ASSERT_TRUE(IniFileUtils::IniFileBoolWriter(path, L"S", L"On", true));
    ASSERT_TRUE(IniFileUtils::IniFileBoolWriter(path, L"S", L"Off", false));
    // true is stored as the text "1" and false as "0".
    EXPECT_EQ(IniFileUtils::IniFileStringReader(path, L"S", L"On", L""), L"1");
    EXPECT_EQ(IniFileUtils::IniFileStringReader(path, L"S", L"Off", L""), L"0");
}
}  // namespace
