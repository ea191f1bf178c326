// SHA-256 against the standard's own examples and against itself fed in
// pieces that cross the 64-byte blocks at every offset, on both block
// functions: the processor's SHA instructions (where it has them) and the
// portable code that runs everywhere else.
#include "Keltrix.Vcl.Utils/Sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class Sha256Engine : public testing::TestWithParam<TSha256::TEngine> {
protected:
    void SetUp() override
    {
        if (GetParam() == TSha256::TEngine::Fastest && !TSha256::HardwareAvailable())
            GTEST_SKIP() << "this processor has no SHA instructions: the fastest engine is the portable one";
    }
};

std::string Digest(const std::string& aData, TSha256::TEngine aEngine)
{
    return TSha256::Hex(TSha256::Of(aData.data(), aData.size(), aEngine));
}

}  // namespace

TEST_P(Sha256Engine, StandardExamples)
{
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Digest(c.input, GetParam()), c.digest) << c.input.size();
    // An empty file's bytes may come without a buffer at all (an empty vector's data()).
    EXPECT_EQ(TSha256::Hex(TSha256::Of(nullptr, 0, GetParam())), cases[0].digest);
}

TEST_P(Sha256Engine, PiecesGiveTheDigestOfTheWhole)
{
    std::string data;
    for (int i = 0; i < 300; ++i) data += static_cast<char>(i * 7 + 3);
    const std::string whole = Digest(data, GetParam());
    for (size_t piece = 1; piece <= 130; ++piece) {
        TSha256 hash(GetParam());
        for (size_t at = 0; at < data.size(); at += piece) hash.Add(data.data() + at, std::min(piece, data.size() - at));
        EXPECT_EQ(TSha256::Hex(hash.Finish()), whole) << "pieces of " << piece;
    }
}

// Every length around the padding's edges and runs of many blocks, with bytes
// that differ from word to word, unaligned: both engines agree.
TEST_P(Sha256Engine, AgreesWithThePortableCodeAtEveryLength)
{
    std::string data(1 + 4200, '\0');
    uint32_t seed = 12345;
    for (char& c : data) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    for (size_t length = 0; length <= 4200; length += length < 200 ? 1 : 37) {
        const std::string piece = data.substr(1, length);
        TSha256 hash(GetParam());
        hash.Add(data.data() + 1, length);  // at an odd address
        EXPECT_EQ(TSha256::Hex(hash.Finish()), Digest(piece, TSha256::TEngine::Portable)) << length;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Sha256Engine,
                         testing::Values(TSha256::TEngine::Fastest, TSha256::TEngine::Portable),
                         [](const testing::TestParamInfo<TSha256::TEngine>& aInfo) {
                             return aInfo.param == TSha256::TEngine::Fastest ? "Fastest" : "Portable";
                         });
