// The payload store on a real packed installer: lookup by name and language,
// and writing a payload out.
#include "EngineTestSupport.h"
#include "platform/FileWindows.h"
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

// A payload of several mapped windows, the last one partial, with no two
// windows alike, so a window written twice or out of place shows.
std::string LargePayload()
{
    std::string bytes(3 * size_t(TFileWindows::WindowSize) + 123, '\0');
    uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return bytes;
}

FILETIME WriteTime(const std::wstring& aPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(aPath.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// Marks a file as written long ago, so that a rewrite shows in its time.
void BackDate(const std::wstring& aPath)
{
    TKernelHandle file(CreateFileW(aPath.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    SYSTEMTIME longAgo{2001, 1, 1, 1, 12, 0, 0, 0};
    FILETIME time;
    SystemTimeToFileTime(&longAgo, &time);
    SetFileTime(file.Get(), nullptr, nullptr, &time);
}

class LargePayloadTest : public ::testing::Test {
protected:
    const std::string fPayload = LargePayload();
    test_support::ScratchFolder fScratch;
    TPackedInstaller fInstaller{fScratch, {{L"HARVEX.1049", fPayload}}};
};

TEST_F(LargePayloadTest, IsWrittenWholeAcrossItsWindows)
{
    const std::wstring target = fScratch.File(L"Harvex.rar");
    fInstaller.Store().ExtractResourceToFile(L"Harvex", target);
    EXPECT_TRUE(ReadBytes(target) == fPayload) << "the written file differs from the payload";
}

TEST_F(LargePayloadTest, EnsureLeavesAFileWithThePayloadsBytesAloneAndReplacesAnyOther)
{
    const size_t window = TFileWindows::WindowSize;
    auto changedAt = [&](size_t aPosition) {
        std::string bytes = fPayload;
        bytes[aPosition] = static_cast<char>(bytes[aPosition] ^ 1);
        return bytes;
    };
    struct Case {
        const char* what;
        bool present;
        std::string bytes;
        DWORD attributes;
        bool kept;
    } cases[] = {
        {"no file", false, "", 0, false},
        {"the payload's bytes", true, fPayload, 0, true},
        {"its last byte changed", true, changedAt(fPayload.size() - 1), 0, false},
        {"the first byte of its second window changed", true, changedAt(window), 0, false},
        {"one byte short", true, fPayload.substr(0, fPayload.size() - 1), 0, false},
        {"one byte more", true, fPayload + "x", 0, false},
        {"empty", true, "", 0, false},
        // A new file is written without the attribute.
        {"the payload's bytes, hidden", true, fPayload, FILE_ATTRIBUTE_HIDDEN, false},
    };
    const FILETIME longAgo = [&] {
        const std::wstring probe = fScratch.WriteFile(L"probe.bin", "x");
        BackDate(probe);
        return WriteTime(probe);
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring target = fScratch.File(L"Harvex.rar");
        DeleteFileW(target.c_str());
        if (c.present) {
            fScratch.WriteFile(L"Harvex.rar", c.bytes);
            BackDate(target);
            if (c.attributes != 0) SetFileAttributesW(target.c_str(), c.attributes);
        }
        fInstaller.Store().EnsureResourceFile(L"Harvex", target);
        EXPECT_TRUE(ReadBytes(target) == fPayload) << "the file does not hold the payload";
        const FILETIME time = WriteTime(target);
        const bool untouched = time.dwLowDateTime == longAgo.dwLowDateTime && time.dwHighDateTime == longAgo.dwHighDateTime;
        EXPECT_EQ(untouched, c.kept);
        EXPECT_EQ(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    }
}

// A file with the payload's bytes that a write could not replace fails as the write does.
TEST_F(LargePayloadTest, EnsureFailsAsAWriteWhereTheFileCannotBeReplaced)
{
    const std::wstring readOnly = fScratch.WriteFile(L"read-only\\Harvex.rar", fPayload);
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
    const std::wstring held = fScratch.WriteFile(L"held\\Harvex.rar", fPayload);
    TKernelHandle holder(CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(holder.Get(), INVALID_HANDLE_VALUE);

    for (const std::wstring& target : {readOnly, held}) {
        SCOPED_TRACE(WideToUtf8(target));
        uint32_t expected = 0;
        try {
            fInstaller.Store().ExtractResourceToFile(L"Harvex", target);
        } catch (const EPayloadError& error) {
            expected = error.ErrorCode();
        }
        ASSERT_NE(expected, 0u) << "the write itself succeeded";
        try {
            fInstaller.Store().EnsureResourceFile(L"Harvex", target);
            ADD_FAILURE() << "no error";
        } catch (const EPayloadError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("Cannot create file \"" + WideToUtf8(target) + "\". ", 0), 0u)
                << error.what();
            EXPECT_EQ(error.ErrorCode(), expected);
        }
        EXPECT_TRUE(ReadBytes(target) == fPayload);
    }
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
