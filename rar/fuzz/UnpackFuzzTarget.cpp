// libFuzzer entry point for the decoders; see tools/fuzz-rar for how it is run.
#include <cstddef>
#include <cstdint>

#include "UnpackFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzUnpackOnce(data, size);
    return 0;
}
