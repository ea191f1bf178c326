// The payload store on a real packed installer: lookup by name and language,
// and writing a payload out.
#include "EngineTestSupport.h"
#include "platform/TextConv.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace {

class PayloadStoreTest : public ::testing::Test {
protected:
    test_support::ScratchFolder fScratch;
    TPackedInstaller fInstaller{fScratch,
                                {{L"VERINFO.1049", "[VersionData]\r\nVersion=5.10\r\nBuild=158\r\n"},
                                 {L"VERINFO.2115", "[VersionData]\r\nVersion=05\r\nBuild=1\r\n"},
                                 {L"AA.2115", "remote assistant archive"},
                                 {L"HARVEX.1049", std::string(100000, 'h')}}};
};

TEST_F(PayloadStoreTest, NamesMatchInAnyLetterCaseAndTheProductsVariantWins)
{
    struct Case {
        std::wstring asked;
        std::string content;
    } cases[] = {
        {L"verinfo", "[VersionData]\r\nVersion=5.10\r\nBuild=158\r\n"},  // 1049, never the 2115 one
        {L"VERINFO", "[VersionData]\r\nVersion=5.10\r\nBuild=158\r\n"},
        {L"AA", "remote assistant archive"},                             // its only variant, 2115
        {L"Harvex", std::string(100000, 'h')},
        {L"unrar", "UNRAR.1049 bytes"},
    };
    for (const Case& c : cases) {
        const auto payload = fInstaller.Store().Find(c.asked);
        ASSERT_TRUE(payload.has_value()) << testing::PrintToString(c.asked);
        EXPECT_EQ(std::string(static_cast<const char*>(payload->Data), payload->Size), c.content)
            << testing::PrintToString(c.asked);
    }
    EXPECT_FALSE(fInstaller.Store().Find(L"Harvex.rar").has_value());
}

TEST_F(PayloadStoreTest, WritesThePayloadReplacingAnOldFile)
{
    const std::wstring target = fScratch.WriteFile(L"out\\Harvex.rar", "an older, longer archive than the new one......");
    fInstaller.Store().ExtractResourceToFile(L"aa", target);
    EXPECT_EQ(ReadBytes(target), "remote assistant archive");
}

TEST_F(PayloadStoreTest, MissingResourceRaisesItsNameAndWritesNothing)
{
    const std::wstring target = fScratch.File(L"nothing.bin");
    try {
        fInstaller.Store().ExtractResourceToFile(L"Nope", target);
        FAIL() << "no error";
    } catch (const EPayloadError& error) {
        EXPECT_STREQ(error.what(), "Resource Nope not found");
    }
    EXPECT_EQ(GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(PayloadStoreTest, ReadOnlyTargetRaisesCannotCreateWithThePathAndReason)
{
    const std::wstring target = fScratch.WriteFile(L"verinfo.ini", "old");
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
    try {
        fInstaller.Store().ExtractResourceToFile(L"verinfo", target);
        FAIL() << "no error";
    } catch (const EPayloadError& error) {
        const std::string expectedStart = "Cannot create file \"" + WideToUtf8(target) + "\". ";
        EXPECT_EQ(std::string(error.what()).substr(0, expectedStart.size()), expectedStart);
        EXPECT_GT(std::string(error.what()).size(), expectedStart.size()) << "the platform's reason is missing";
        EXPECT_EQ(error.ErrorCode(), static_cast<uint32_t>(ERROR_ACCESS_DENIED));
    }
    EXPECT_EQ(ReadBytes(target), "old");
}

}  // namespace
