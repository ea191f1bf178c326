// AES-128-CBC and random bytes for the RAR library through Windows CNG (bcrypt).
#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "crypto/AesCbc.h"
#include "crypto/AesNiDecryptor.h"
#include "crypto/CngCbcDecryptor.h"
#include "streams/Monitor.h"

namespace rar {
namespace {

bool succeeded(NTSTATUS status) { return status >= 0; }

// The status in eight hex digits, formatted here: user32's wsprintfA would make every
// program load user32 at start, which under Wine costs more than a whole small extraction.
[[noreturn]] void fail(const char* what, NTSTATUS status) {
    char code[9] = {};
    for (int i = 0; i < 8; ++i) code[i] = "0123456789ABCDEF"[(std::uint32_t(status) >> (28 - 4 * i)) & 15];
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

// One CNG call over whole blocks, chained explicitly instead of relying on CNG writing
// the next IV back, so the result does not depend on that detail of the provider (or of
// Wine's). `chain` is the IV in and the last ciphertext block out.
NTSTATUS cbcCall(BCRYPT_KEY_HANDLE key, bool encrypt, std::uint8_t* data, ULONG size,
                 std::array<std::uint8_t, 16>& chain) {
    std::array<std::uint8_t, 16> iv = chain;
    if (!encrypt) std::copy(data + size - 16, data + size, chain.begin());
    ULONG done = 0;
    NTSTATUS s = encrypt ? BCryptEncrypt(key, data, size, nullptr, iv.data(), ULONG(iv.size()), data, size, &done, 0)
                         : BCryptDecrypt(key, data, size, nullptr, iv.data(), ULONG(iv.size()), data, size, &done, 0);
    if (succeeded(s) && done != size) s = NTSTATUS(0xC0000001L);  // STATUS_UNSUCCESSFUL
    if (encrypt) std::copy(data + size - 16, data + size, chain.begin());
    return s;
}

void cbc(BCRYPT_KEY_HANDLE key, bool encrypt, std::uint8_t* data, std::size_t size, std::array<std::uint8_t, 16>& chain) {
    while (size > 0) {
        ULONG chunk = size > (1u << 30) ? (1u << 30) : ULONG(size);
        NTSTATUS s = cbcCall(key, encrypt, data, chunk, chain);
        if (!succeeded(s)) fail("AES-CBC", s);
        data += chunk;
        size -= chunk;
    }
}

}  // namespace

// The second halves of large buffers, decrypted on a thread that lives as long as the
// decryptor (started with the first large buffer).
struct CngCbcDecryptor::Impl {
    Impl(const std::array<std::uint8_t, 16>& secret, const std::array<std::uint8_t, 16>& iv)
        : secret(secret), key(sharedAlgorithm().get(), secret), chain(iv) {}
    ~Impl() {
        if (!helper.joinable()) return;
        {
            Monitor::Lock lock(monitor);
            stop = true;
        }
        monitor.notifyAll();
        helper.join();
    }

    void runHelper() {
        Monitor::Lock lock(monitor);
        for (;;) {
            lock.wait([this] { return stop || pending; });
            if (!pending) return;
            lock.unlock();
            NTSTATUS s = cbcCall(helperKey->get(), false, work, workSize, workChain);
            lock.relock();
            workStatus = s;
            pending = false;
            monitor.notifyAll();
        }
    }

    std::array<std::uint8_t, 16> secret;
    KeyHandle key;
    std::array<std::uint8_t, 16> chain;
    // The helper's key handle, work and result; CNG's key objects are not shared between
    // threads at once.
    std::unique_ptr<KeyHandle> helperKey;
    Monitor monitor;
    bool pending = false, stop = false;
    std::uint8_t* work = nullptr;
    ULONG workSize = 0;
    std::array<std::uint8_t, 16> workChain{};
    NTSTATUS workStatus = 0;
    std::thread helper;
};

CngCbcDecryptor::CngCbcDecryptor(const std::array<std::uint8_t, 16>& key, const std::array<std::uint8_t, 16>& iv)
    : impl_(std::make_unique<Impl>(key, iv)) {}

CngCbcDecryptor::~CngCbcDecryptor() = default;

void CngCbcDecryptor::process(std::uint8_t* data, std::size_t size) {
    if (size % 16 != 0) throw std::logic_error("AES-CBC needs whole blocks");
    Impl& d = *impl_;
    if (size < kSplitSize || size > (1u << 30)) return cbc(d.key.get(), false, data, size, d.chain);
    if (!d.helper.joinable()) {
        d.helperKey = std::make_unique<KeyHandle>(sharedAlgorithm().get(), d.secret);
        d.helper = std::thread([&d] { d.runHelper(); });
    }
    const std::size_t first = size / 32 * 16;
    {
        Monitor::Lock lock(d.monitor);
        d.work = data + first;
        d.workSize = ULONG(size - first);
        // The second half's IV is the first half's last ciphertext block, read before
        // the first half is decrypted over it.
        std::copy(data + first - 16, data + first, d.workChain.begin());
        d.pending = true;
    }
    d.monitor.notifyAll();
    NTSTATUS s = cbcCall(d.key.get(), false, data, ULONG(first), d.chain);
    Monitor::Lock lock(d.monitor);
    lock.wait([&d] { return !d.pending; });  // also after a failure: the helper writes into data
    if (!succeeded(s)) fail("AES-CBC", s);
    if (!succeeded(d.workStatus)) fail("AES-CBC", d.workStatus);
    d.chain = d.workChain;
}

struct AesCbc::Impl {
    Impl(Direction d, const std::array<std::uint8_t, 16>& secret, const std::array<std::uint8_t, 16>& iv)
        : chain(iv) {
        // Wine's CNG decrypts at about 760 MB/s, a call into the system per buffer; the
        // processor's AES instructions are several times faster. Encryption stays with CNG.
        if (d == Direction::Encrypt)
            encryptKey = std::make_unique<KeyHandle>(sharedAlgorithm().get(), secret);
        else if (AesNiDecryptor::available())
            fast = std::make_unique<AesNiDecryptor>(secret, iv);
        else
            decryptor = std::make_unique<CngCbcDecryptor>(secret, iv);
    }
    std::unique_ptr<KeyHandle> encryptKey;
    std::unique_ptr<AesNiDecryptor> fast;
    std::unique_ptr<CngCbcDecryptor> decryptor;
    std::array<std::uint8_t, 16> chain;  // the encryption's IV for the next call
};

AesCbc::AesCbc(Direction direction, const std::array<std::uint8_t, 16>& key,
               const std::array<std::uint8_t, 16>& iv)
    : impl_(std::make_unique<Impl>(direction, key, iv)) {}

AesCbc::~AesCbc() = default;

void AesCbc::process(std::uint8_t* data, std::size_t size) {
    if (size % 16 != 0) throw std::logic_error("AES-CBC needs whole blocks");
    if (impl_->fast) return impl_->fast->process(data, size);
    if (impl_->decryptor) return impl_->decryptor->process(data, size);
    cbc(impl_->encryptKey->get(), true, data, size, impl_->chain);
}

void fillRandom(std::uint8_t* data, std::size_t size) {
    NTSTATUS s = BCryptGenRandom(nullptr, data, ULONG(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!succeeded(s)) fail("BCryptGenRandom", s);
}

}  // namespace rar
