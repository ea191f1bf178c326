#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "unpack/Unpacker.h"

namespace rar {

// Whether entries of this unpack version are encrypted with one of the ciphers from
// before AES (13, 15, 20 and 26; 29 and later use AES).
bool usesOldCipher(int unpackVersion);
// Whether that cipher works on 16-byte blocks (the 2.0 one), so that an entry's packed
// size is rounded up to whole blocks.
bool oldCipherHasBlocks(int unpackVersion);

// Decrypts another input with the cipher of the entry's unpack version. The ciphers are
// keyed by the password's bytes alone (no salt).
class OldCipherInput : public PackedInput {
public:
    OldCipherInput(PackedInput& inner, int unpackVersion, std::string_view password);
    ~OldCipherInput() override;
    std::size_t read(std::uint8_t* out, std::size_t size) override;

    class Cipher;  // the one of the three in use

private:
    void refill();

    PackedInput& inner_;
    std::unique_ptr<Cipher> cipher_;
    bool blocks_;
    std::vector<std::uint8_t> buffer_;  // decrypted bytes not yet handed out
    std::size_t begin_ = 0, end_ = 0;
};

}  // namespace rar
