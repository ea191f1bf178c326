// The packer's checksum table as the installer reads it: what the packer
// writes reads back, anything else spoils the whole table, and a name finds
// the variant the store would give.
#include "engine/PayloadChecksums.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

TPayloadChecksum Row(const wchar_t* aName, uint16_t aLanguage, const char* aContent)
{
    return {aName, aLanguage, uint32_t(std::string(aContent).size()), TSha256::Of(aContent, std::string(aContent).size()), {}};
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

// A payload of more than one piece carries its pieces' digests, which match
// those of the pieces hashed alone, however its bytes were handed over.
TEST(PayloadChecksums, ALargePayloadCarriesItsPiecesDigests)
{
    std::string bytes(2 * size_t(PayloadPieceBytes) + 1000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 11);
    for (const size_t slice : {size_t(1) << 20, size_t(3000017)}) {
        TPayloadDigester digester;
        for (size_t at = 0; at < bytes.size(); at += slice)
            digester.Add(bytes.data() + at, std::min(slice, bytes.size() - at));
        TPayloadChecksum row{L"HARVEX", 1049, uint32_t(bytes.size()), {}, {}};
        digester.Finish(row);
        EXPECT_EQ(row.Digest, TSha256::Of(bytes.data(), bytes.size()));
        ASSERT_EQ(row.Pieces.size(), 3u);
        EXPECT_EQ(row.Pieces[1], TSha256::Of(bytes.data() + PayloadPieceBytes, PayloadPieceBytes));
        EXPECT_EQ(row.Pieces[2], TSha256::Of(bytes.data() + 2 * size_t(PayloadPieceBytes), 1000));

        const auto back = ParsePayloadChecksums(FormatPayloadChecksums({row}));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ((*back)[0].Pieces, row.Pieces);
    }
    // A payload of exactly one piece has none.
    TPayloadDigester single;
    single.Add(bytes.data(), PayloadPieceBytes);
    TPayloadChecksum row{L"HARVEX", 1049, PayloadPieceBytes, {}, {}};
    single.Finish(row);
    EXPECT_TRUE(row.Pieces.empty());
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
             "AA 2115 1 " + digest + " " + digest + "\r\n",  // a piece's digest for a payload of one piece
             "AA 2115 9000000 " + digest + " " + digest + "\r\n",  // one piece's digest short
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
