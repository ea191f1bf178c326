#include "crypto/KeyDerivation.h"

#include <vector>

#include "crypto/Sha1.h"
#include "streams/Utf.h"

namespace rar {

AesKeyIv deriveRar29Key(const std::string& password, const std::optional<Salt>& salt) {
#ifdef RAR_FUZZING_CHEAP_KDF
    // Fuzzing builds only: archives they make open nowhere else, but each input
    // costs microseconds instead of a full derivation.
    constexpr std::uint32_t kRounds = 0x40;
#else
    constexpr std::uint32_t kRounds = 0x40000;
#endif
    std::u16string wide = utf8ToUtf16(password);
    std::vector<std::uint8_t> buffer;
    buffer.reserve(wide.size() * 2 + 8);
    for (char16_t c : wide) {
        buffer.push_back(std::uint8_t(c));
        buffer.push_back(std::uint8_t(c >> 8));
    }
    if (salt) buffer.insert(buffer.end(), salt->begin(), salt->end());

    AesKeyIv out;
    Sha1 sha;
    for (std::uint32_t i = 0; i < kRounds; ++i) {
        // The same buffer is hashed every round and may be altered by the hash itself.
        sha.updateWithWriteBack(buffer.data(), buffer.size());
        const std::uint8_t counter[3] = {std::uint8_t(i), std::uint8_t(i >> 8),
                                         std::uint8_t(i >> 16)};
        sha.update(counter, sizeof counter);
        if (i % (kRounds / 16) == 0) out.iv[i / (kRounds / 16)] = sha.finish()[19];
    }
    Sha1::Digest digest = sha.finish();
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b) out.key[4 * w + b] = digest[4 * w + 3 - b];
    return out;
}

const AesKeyIv& KeyCache::get(const std::string& password, const std::optional<Salt>& salt) {
    for (auto& slot : slots_)
        if (slot.used && slot.salt == salt && slot.password == password) return slot.value;
    Slot& slot = slots_[next_];
    next_ = (next_ + 1) % slots_.size();
    slot.password = password;
    slot.salt = salt;
    slot.value = deriveRar29Key(password, salt);
    slot.used = true;
    return slot.value;
}

}  // namespace rar
