// AES-128-CBC and random bytes for the RAR library through Windows CNG (bcrypt).
#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "crypto/AesCbc.h"
#include "crypto/AesNiDecryptor.h"

namespace rar {
namespace {

bool succeeded(NTSTATUS status) { return status >= 0; }

[[noreturn]] void fail(const char* what, NTSTATUS status) {
    char code[16];
    wsprintfA(code, "%08lX", static_cast<unsigned long>(status));
    throw std::runtime_error(std::string(what) + " failed (NTSTATUS 0x" + code + ")");
}

class AlgorithmHandle {
public:
    AlgorithmHandle() {
        NTSTATUS s = BCryptOpenAlgorithmProvider(&handle_, BCRYPT_AES_ALGORITHM, nullptr, 0);
        if (!succeeded(s)) fail("BCryptOpenAlgorithmProvider", s);
        s = BCryptSetProperty(handle_, BCRYPT_CHAINING_MODE,
                              reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_CBC)),
                              sizeof(BCRYPT_CHAIN_MODE_CBC), 0);
        if (!succeeded(s)) {
            BCryptCloseAlgorithmProvider(handle_, 0);
            fail("BCryptSetProperty(CBC)", s);
        }
    }
    ~AlgorithmHandle() { BCryptCloseAlgorithmProvider(handle_, 0); }
    AlgorithmHandle(const AlgorithmHandle&) = delete;
    AlgorithmHandle& operator=(const AlgorithmHandle&) = delete;
    BCRYPT_ALG_HANDLE get() const { return handle_; }

private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
};

class KeyHandle {
public:
    KeyHandle(BCRYPT_ALG_HANDLE alg, const std::array<std::uint8_t, 16>& key) {
        NTSTATUS s = BCryptGenerateSymmetricKey(alg, &handle_, nullptr, 0,
                                                const_cast<PUCHAR>(key.data()), ULONG(key.size()), 0);
        if (!succeeded(s)) fail("BCryptGenerateSymmetricKey", s);
    }
    ~KeyHandle() { BCryptDestroyKey(handle_); }
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;
    BCRYPT_KEY_HANDLE get() const { return handle_; }

private:
    BCRYPT_KEY_HANDLE handle_ = nullptr;
};

// One provider for the process: every encrypted header of an archive makes a cipher
// of its own, and opening the provider costs more than the header's decryption.
// Its handle may be used from any thread.
const AlgorithmHandle& sharedAlgorithm() {
    static const AlgorithmHandle algorithm;
    return algorithm;
}

}  // namespace

struct AesCbc::Impl {
    Impl(Direction d, const std::array<std::uint8_t, 16>& secret, const std::array<std::uint8_t, 16>& iv)
        : direction(d), chain(iv) {
        // Wine's CNG decrypts at about 760 MB/s, a call into the system per buffer; the
        // processor's AES instructions are several times faster. Encryption stays with CNG.
        if (d == Direction::Decrypt && AesNiDecryptor::available())
            fast = std::make_unique<AesNiDecryptor>(secret, iv);
        else
            key = std::make_unique<KeyHandle>(sharedAlgorithm().get(), secret);
    }
    Direction direction;
    std::unique_ptr<AesNiDecryptor> fast;
    std::unique_ptr<KeyHandle> key;      // CNG's, when there is no fast path
    std::array<std::uint8_t, 16> chain;  // IV for the next call
};

AesCbc::AesCbc(Direction direction, const std::array<std::uint8_t, 16>& key,
               const std::array<std::uint8_t, 16>& iv)
    : impl_(std::make_unique<Impl>(direction, key, iv)) {}

AesCbc::~AesCbc() = default;

void AesCbc::process(std::uint8_t* data, std::size_t size) {
    if (size % 16 != 0) throw std::logic_error("AES-CBC needs whole blocks");
    if (impl_->fast) return impl_->fast->process(data, size);
    while (size > 0) {
        ULONG chunk = size > (1u << 30) ? (1u << 30) : ULONG(size);
        // Chain explicitly instead of relying on CNG writing the next IV back, so the
        // result does not depend on that detail of the provider (or of Wine's).
        std::array<std::uint8_t, 16> iv = impl_->chain;
        std::array<std::uint8_t, 16> lastCipher{};
        if (impl_->direction == Direction::Decrypt)
            std::copy(data + chunk - 16, data + chunk, lastCipher.begin());
        ULONG done = 0;
        NTSTATUS s = impl_->direction == Direction::Encrypt
                         ? BCryptEncrypt(impl_->key->get(), data, chunk, nullptr, iv.data(),
                                         ULONG(iv.size()), data, chunk, &done, 0)
                         : BCryptDecrypt(impl_->key->get(), data, chunk, nullptr, iv.data(),
                                         ULONG(iv.size()), data, chunk, &done, 0);
        if (!succeeded(s) || done != chunk) fail("AES-CBC", s);
        if (impl_->direction == Direction::Encrypt)
            std::copy(data + chunk - 16, data + chunk, lastCipher.begin());
        impl_->chain = lastCipher;
        data += chunk;
        size -= chunk;
    }
}

void fillRandom(std::uint8_t* data, std::size_t size) {
    NTSTATUS s = BCryptGenRandom(nullptr, data, ULONG(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!succeeded(s)) fail("BCryptGenRandom", s);
}

}  // namespace rar
