// SHA-256 against the standard's own examples and against itself fed in
// pieces that cross the 64-byte blocks at every offset.
#include "Keltrix.Vcl.Utils/Sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

TEST(Sha256, StandardExamples)
{
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSha256::Hex(TSha256::Of(c.input.data(), c.input.size())), c.digest) << c.input.size();
    // An empty file's bytes may come without a buffer at all (an empty vector's data()).
    EXPECT_EQ(TSha256::Hex(TSha256::Of(nullptr, 0)), cases[0].digest);
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole)
{
    std::string data;
    for (int i = 0; i < 300; ++i) data += static_cast<char>(i * 7 + 3);
    const std::string whole = TSha256::Hex(TSha256::Of(data.data(), data.size()));
    for (size_t piece = 1; piece <= 130; ++piece) {
        TSha256 hash;
        for (size_t at = 0; at < data.size(); at += piece) hash.Add(data.data() + at, std::min(piece, data.size() - at));
        EXPECT_EQ(TSha256::Hex(hash.Finish()), whole) << "pieces of " << piece;
    }
}
