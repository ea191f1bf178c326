// libFuzzer entry point for the encoder's round trip; see tools/fuzz-rar for how it is run.
#include <cstddef>
#include <cstdint>

#include "PackFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzPackOnce(data, size);
    return 0;
}
