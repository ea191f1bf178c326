// libFuzzer entry point for the RAR reader; see tools/fuzz-rar for how it is run.
#include <cstddef>
#include <cstdint>

#include "ReaderFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzReaderOnce(data, size);
    return 0;
}
