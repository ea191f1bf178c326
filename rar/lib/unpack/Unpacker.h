#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "streams/DataSink.h"
#include "streams/RarError.h"

namespace rar {

// The packed bytes of one entry, already decrypted.
class PackedInput {
public:
    virtual ~PackedInput() = default;
    // Next compressed bytes of the entry; 0 at its end.
    virtual std::size_t read(std::uint8_t* out, std::size_t size) = 0;
};

// Turns the packed bytes of entries into their contents. One object serves a whole
// solid archive: each call continues the state of the previous one when `solid` is set.
class Unpacker {
public:
    virtual ~Unpacker() = default;
    // Decodes one entry of `unpackedSize` bytes into `out`; `solid` continues the state of
    // the previous entry. Throws RarError(ErrorKind::Damaged or UnsupportedMethod, "...").
    virtual void unpack(PackedInput& in, DataSink& out, std::uint64_t unpackedSize, bool solid) = 0;
};

// Largest dictionary of the formats read here (format 2.9 declares 64 KiB to 4 MiB).
inline constexpr std::size_t kMaxDictionarySize = std::size_t(4) << 20;

// The decoder of a compressed entry (methods 0x31-0x35) for the unpack version of its
// header (15, 20, 26, 29, 36). Throws RarError(UnsupportedMethod) for other versions.
std::unique_ptr<Unpacker> makeUnpacker(int unpackVersion, std::size_t dictionarySize);

// Whether makeUnpacker knows the unpack version.
bool canUnpack(int unpackVersion);

// The "decoder" of stored entries (method 0x30): copies the bytes.
std::unique_ptr<Unpacker> makeStoredCopier();

[[noreturn]] inline void throwDamaged(const char* what) {
    throw RarError(ErrorKind::Damaged, std::string("damaged compressed data: ") + what);
}

}  // namespace rar
