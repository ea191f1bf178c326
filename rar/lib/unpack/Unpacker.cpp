#include "Unpacker.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Unpack15.h"
#include "Unpack20.h"
#include "Unpack29.h"

namespace rar {
namespace {

using Factory = std::unique_ptr<Unpacker> (*)(std::size_t dictionarySize);

// The decoders by the unpack version of the entry's header; null for unknown ones.
Factory factoryFor(int unpackVersion) {
    switch (unpackVersion) {
    case 15:  // RAR 1.5 to 1.x; a fixed 64 KiB window whatever the header says
        return [](std::size_t) -> std::unique_ptr<Unpacker> { return std::make_unique<Unpack15>(); };
    case 20:
    case 26:  // the 2.0 algorithm, marked so for large files
        return [](std::size_t d) -> std::unique_ptr<Unpacker> { return std::make_unique<Unpack20>(d); };
    case 29:
    case 36:  // RAR 3.6 marks some archives so; same algorithm
        return [](std::size_t d) -> std::unique_ptr<Unpacker> { return std::make_unique<Unpack29>(d); };
    default:
        return nullptr;
    }
}

}  // namespace

bool canUnpack(int unpackVersion) { return factoryFor(unpackVersion) != nullptr; }

std::unique_ptr<Unpacker> makeUnpacker(int unpackVersion, std::size_t dictionarySize) {
    Factory factory = factoryFor(unpackVersion);
    if (!factory)
        throw RarError(ErrorKind::UnsupportedMethod,
                       "unsupported compression method (unpack version " + std::to_string(unpackVersion) + ")");
    return factory(std::min(dictionarySize, kMaxDictionarySize));
}


}  // namespace rar
