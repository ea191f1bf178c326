#pragma once
#include <cstddef>
#include <cstdint>

// One fuzzing run over the ciphers from before AES and the decoder behind each. The input:
//   byte 0      unpack version: 13, 15, 20 or 26 (by its value modulo 4)
//   byte 1      password length n (value modulo 32)
//   bytes 2-    the password (n bytes), the unpacked size (2 bytes, little-endian), then the
//               encrypted packed bytes, read through the decrypting input in uneven pieces
// Version 13 entries are only decrypted (no decoder of that version exists); the others are
// decrypted and decoded. Must return normally for any input (RarError is the expected outcome).
void fuzzCipherOnce(const std::uint8_t* data, std::size_t size);
