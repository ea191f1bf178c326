// libFuzzer entry point for the scrambling decoders; see tools/fuzz-security.
#include <cstddef>
#include <cstdint>

#include "DecodersFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzDecodersOnce(data, size);
    return 0;
}
