/*
 * Wraps a packed input with one of the pre-AES ciphers, chosen by unpack version, and decrypts
 * through a 64 KiB buffer that refill fills and read drains. The cipher is picked once in the
 * constructor behind a virtual interface. Versions 20 and 26 share the block cipher and need whole
 * blocks.
 */
#include "format/OldCipherInput.h"

#include <algorithm>
#include <cstring>

#include "crypto/OldCiphers.h"
#include "streams/RarError.h"

namespace rar {

bool usesOldCipher(int unpackVersion) {
    return unpackVersion == 13 || unpackVersion == 15 || unpackVersion == 20 || unpackVersion == 26;
}

bool oldCipherHasBlocks(int unpackVersion) { return unpackVersion == 20 || unpackVersion == 26; }

// One of the three ciphers behind one interface.
class OldCipherInput::Cipher {
public:
    virtual ~Cipher() = default;
    virtual void decrypt(std::uint8_t* data, std::size_t size) = 0;
};

namespace {

template <class C>
class CipherOf : public OldCipherInput::Cipher {
public:
    explicit CipherOf(std::string_view password) : cipher_(password) {}
    void decrypt(std::uint8_t* data, std::size_t size) override { cipher_.decrypt(data, size); }

private:
    C cipher_;
};

}  // namespace

OldCipherInput::OldCipherInput(PackedInput& inner, int unpackVersion, std::string_view password)
    : inner_(inner), blocks_(oldCipherHasBlocks(unpackVersion)), buffer_(64 * 1024) {
    // Version 26 takes the block branch together with 20; any other version throws, so
    // usesOldCipher must hold before construction.
    if (unpackVersion == 13) {
        cipher_ = std::make_unique<CipherOf<Rar13Cipher>>(password);
    } else if (unpackVersion == 15) {
        cipher_ = std::make_unique<CipherOf<Rar15Cipher>>(password);
    } else if (blocks_) {
        cipher_ = std::make_unique<CipherOf<Rar20Cipher>>(password);
    } else {
        throw RarError(ErrorKind::UnsupportedEncryption, "unsupported encryption");
    }
}

OldCipherInput::~OldCipherInput() = default;

void OldCipherInput::refill() {
    std::size_t got = 0;
    // Fills the buffer as far as the inner input allows, so only the last refill can be short and
    // the block check can fail only at the end of data.
    while (got < buffer_.size()) {
        std::size_t n = inner_.read(buffer_.data() + got, buffer_.size() - got);
        if (n == 0) break;
        got += n;
    }
    if (blocks_ && got % Rar20Cipher::kBlockSize != 0)
        throw RarError(ErrorKind::Damaged, "damaged archive: encrypted data is not a whole number of blocks");
    cipher_->decrypt(buffer_.data(), got);
    begin_ = 0;
    end_ = got;
}

std::size_t OldCipherInput::read(std::uint8_t* out, std::size_t size) {
    // An empty refill sets begin_ and end_ to 0, so read then returns 0 at the end of data.
    if (begin_ == end_) refill();
    std::size_t n = std::min(size, end_ - begin_);
    if (n > 0) std::memcpy(out, buffer_.data() + begin_, n);
    begin_ += n;
    return n;
}

}  // namespace rar
