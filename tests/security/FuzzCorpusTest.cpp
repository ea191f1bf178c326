// Replays the saved fuzzing corpus of the scrambling decoders through the fuzz body.
#include "fuzz/DecodersFuzzBody.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

TEST(SecurityFuzzCorpus, EveryInputEndsWithoutCrash)
{
    const std::filesystem::path dir(SECURITY_FUZZ_CORPUS_DIR);
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    bool any = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        fuzzDecodersOnce(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        any = true;
    }
    EXPECT_TRUE(any) << "the corpus folder is empty";
}
