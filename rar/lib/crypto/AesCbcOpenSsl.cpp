/*
 * Implements AesCbc on OpenSSL's EVP interface. The constructor sets up one AES-128-CBC context
 * for a fixed direction with padding off. process() then runs whole blocks through it in place,
 * and the context carries the CBC chain from one call to the next. fillRandom() draws bytes from
 * OpenSSL's generator.
 */
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "crypto/AesCbc.h"

namespace rar {

struct AesCbc::Impl {
    struct CtxDeleter {
        void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
    };
    // EVP_CIPHER_CTX_new can return null, so the constructor checks the pointer before use.
    std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx{EVP_CIPHER_CTX_new()};
};

AesCbc::AesCbc(Direction direction, const std::array<std::uint8_t, 16>& key,
               const std::array<std::uint8_t, 16>& iv)
    : impl_(std::make_unique<Impl>()) {
    if (!impl_->ctx ||
        EVP_CipherInit_ex(impl_->ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(),
                          direction == Direction::Encrypt ? 1 : 0) != 1)
        throw std::runtime_error("AES initialisation failed");
    // With padding off, each update returns exactly the blocks it was given and holds none back,
    // so no final call is needed.
    EVP_CIPHER_CTX_set_padding(impl_->ctx.get(), 0);
}

AesCbc::~AesCbc() = default;

void AesCbc::process(std::uint8_t* data, std::size_t size) {
    if (size % 16 != 0) throw std::logic_error("AES-CBC needs whole blocks");
    while (size > 0) {
        // EVP takes an int length. 2^30 is a multiple of 16, so every chunk stays block-aligned
        // and the chain carries over between chunks.
        int chunk = size > (1u << 30) ? (1 << 30) : int(size);
        int outLen = 0;
        if (EVP_CipherUpdate(impl_->ctx.get(), data, &outLen, data, chunk) != 1 || outLen != chunk)
            throw std::runtime_error("AES operation failed");
        data += chunk;
        size -= std::size_t(chunk);
    }
}

void fillRandom(std::uint8_t* data, std::size_t size) {
    if (RAND_bytes(data, int(size)) != 1) throw std::runtime_error("no random bytes available");
}

}  // namespace rar
