// libFuzzer entry point for the ciphers from before AES; see tools/fuzz-rar for how it is run.
#include <cstddef>
#include <cstdint>

#include "CipherFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzCipherOnce(data, size);
    return 0;
}
