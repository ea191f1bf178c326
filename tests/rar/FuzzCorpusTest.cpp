// Replays the saved fuzzing corpus (and the crashes it once found) through the reader.
#include <gtest/gtest.h>

#include "../../rar/fuzz/ReaderFuzzBody.h"
#include "support/TestFiles.h"

TEST(FuzzCorpus, EveryInputEndsWithoutCrashOrHang) {
    fs::path dir = rartest::pathFromUtf8(FUZZ_CORPUS_DIR);
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int count = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        auto bytes = rartest::readFileBytes(e.path());
        SCOPED_TRACE(e.path().filename().string());
        fuzzReaderOnce(bytes.data(), bytes.size());
        ++count;
    }
    EXPECT_GT(count, 0);
}
