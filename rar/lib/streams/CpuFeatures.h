#pragma once

namespace rar {

// Instruction-set extensions of the processor the program runs on, asked once. The
// fast paths that use them keep a portable fallback for processors without.
struct CpuFeatures {
    bool aes = false;     // AES-NI
    bool pclmul = false;  // carry-less multiplication
    bool sha = false;     // SHA-1 and SHA-256 instructions
};

const CpuFeatures& cpuFeatures();

}  // namespace rar
