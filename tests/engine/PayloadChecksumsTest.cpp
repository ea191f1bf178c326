// The packer's checksum table as the installer reads it: what the packer
// writes reads back, anything else spoils the whole table, and a name finds
// the variant the store would give.
#include "engine/PayloadChecksums.h"

#include <gtest/gtest.h>

namespace {

TPayloadChecksum Row(const wchar_t* aName, uint16_t aLanguage, const char* aContent)
{
    return {aName, aLanguage, uint32_t(std::string(aContent).size()), TSha256::Of(aContent, std::string(aContent).size())};
}

TEST(PayloadChecksums, WhatThePackerWritesReadsBack)
{
    const std::vector<TPayloadChecksum> rows = {Row(L"HARVEX", 1049, "archive"), Row(L"7ZEXE", 2115, "")};
    const std::string text = FormatPayloadChecksums(rows);
    EXPECT_EQ(text.substr(0, 20), "HARVEX 1049 7 0eb3e3");
    const auto back = ParsePayloadChecksums(text);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].Name, L"7ZEXE");
    EXPECT_EQ((*back)[1].Language, 2115);
    EXPECT_EQ((*back)[1].Size, 0u);
    EXPECT_EQ((*back)[0].Digest, rows[0].Digest);
}

TEST(PayloadChecksums, AnyMalformedLineSpoilsTheTable)
{
    const std::string good = FormatPayloadChecksums({Row(L"AA", 2115, "x")});
    const std::string digest = good.substr(good.size() - 66, 64);
    for (const std::string& text : std::initializer_list<std::string>{
             std::string(),                                  // empty: no record at all
             good.substr(0, good.size() - 2),                // no line end
             std::string("AA 2115 1\r\n"),                   // no digest
             "AA 2115 1 " + digest.substr(1) + "\r\n",       // short digest
             "AA 2115 1 " + digest + " more\r\n",            // a fifth field
             "aa 2115 1 " + digest + "\r\n",                 // lower case name
             "AA 70000 1 " + digest + "\r\n",                // language beyond 16 bits
             "AA 2115 99999999999 " + digest + "\r\n",       // size beyond 32 bits
             "AA 2115 -1 " + digest + "\r\n",                // not a number
             good + "AA 2115 1 " + std::string(64, 'G') + "\r\n",  // not hexadecimal
         })
        EXPECT_FALSE(ParsePayloadChecksums(text).has_value()) << text;
}

TEST(PayloadChecksums, ANameFindsTheProductsVariantElseItsOnlyOne)
{
    const std::vector<TPayloadChecksum> rows = {Row(L"UNRAR", 2115, "b"), Row(L"UNRAR", 1049, "a"),
                                                Row(L"AA", 2115, "c"), Row(L"X", 1, "d"), Row(L"X", 2, "e")};
    const TPayloadChecksum* unrar = ChecksumFor(rows, L"unrar", 1049);
    ASSERT_NE(unrar, nullptr);
    EXPECT_EQ(unrar->Language, 1049);
    const TPayloadChecksum* aa = ChecksumFor(rows, L"Aa", 1049);
    ASSERT_NE(aa, nullptr);
    EXPECT_EQ(aa->Language, 2115);
    EXPECT_EQ(ChecksumFor(rows, L"X", 1049), nullptr) << "two variants, neither the product's";
    EXPECT_EQ(ChecksumFor(rows, L"HARVEX", 1049), nullptr);
}

}  // namespace
