// Replays the saved fuzzing corpora (and the crashes they once found) through the
// reader, through the decoders, through the old ciphers with their decoders and through the
// encoder's round trip.
#include <gtest/gtest.h>

#include "../../rar/fuzz/CipherFuzzBody.h"
#include "../../rar/fuzz/PackFuzzBody.h"
#include "../../rar/fuzz/ReaderFuzzBody.h"
#include "../../rar/fuzz/UnpackFuzzBody.h"
#include "support/TestFiles.h"

namespace {

void replay(const char* folder, void (*body)(const std::uint8_t*, std::size_t)) {
    fs::path dir = rartest::pathFromUtf8(folder);
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    bool any = false;
    for (const auto& e : fs::directory_iterator(dir)) {
        auto bytes = rartest::readFileBytes(e.path());
        SCOPED_TRACE(e.path().filename().string());
        body(bytes.data(), bytes.size());
        any = true;
    }
    EXPECT_TRUE(any) << dir << " is empty";
}

}  // namespace

TEST(FuzzCorpus, EveryReaderInputEndsWithoutCrashOrHang) { replay(FUZZ_CORPUS_DIR, fuzzReaderOnce); }

TEST(FuzzCorpus, EveryDecoderInputEndsWithoutCrashOrHang) { replay(UNPACK_FUZZ_CORPUS_DIR, fuzzUnpackOnce); }

TEST(FuzzCorpus, EveryCipherInputEndsWithoutCrashOrHang) { replay(CIPHER_FUZZ_CORPUS_DIR, fuzzCipherOnce); }

TEST(FuzzCorpus, EveryEncoderInputReadsBackByteExact) { replay(PACK_FUZZ_CORPUS_DIR, fuzzPackOnce); }
