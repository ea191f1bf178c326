#include "pack/EntryEncoder.h"

#include <algorithm>
#include <new>

namespace rar {

namespace {
// How much of an entry's start the text check reads.
constexpr std::size_t kTextSample = 64 * 1024;
}  // namespace

EntryEncoder::EntryEncoder(int method, bool solidArchive)
    : ppmLevel_(ppmd::ppmLevel(method)), solidArchive_(solidArchive), lz_(method) {}

EntryEncoder::~EntryEncoder() = default;

bool EntryEncoder::looksLikeText(const std::uint8_t* data, std::size_t size) {
    size = std::min(size, kTextSample);
    if (size == 0) return false;
    std::size_t control = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') ++control;
    }
    // A zero byte or two per thousand: still text (a form feed, an escape sequence).
    return control * 500 <= size;
}

void EntryEncoder::startEntry(bool solid) {
    solid_ = solid;
    kind_ = Kind::Undecided;
}

void EntryEncoder::write(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    if (size == 0) return;
    if (kind_ == Kind::Undecided) {
        if (!solidArchive_ && ppmLevel_.memoryMb != 0 && looksLikeText(data, size)) {
            if (!ppm_) ppm_ = std::make_unique<ppmd::PpmEntryEncoder>(ppmLevel_);
            try {
                ppm_->startEntry(data, std::min(size, kTextSample), out);
                kind_ = Kind::Ppm;
            } catch (const std::bad_alloc&) {
                // No room for the model (a 32-bit process with little address space left):
                // nothing was written yet, and the text goes into LZ blocks instead.
                ppm_.reset();
            }
        }
        if (kind_ == Kind::Undecided) {
            lz_.startEntry(solid_);
            kind_ = Kind::Lz;
        }
    }
    if (kind_ == Kind::Ppm)
        ppm_->write(data, size, out);
    else
        lz_.write(data, size, out);
}

void EntryEncoder::finishEntry(std::vector<std::uint8_t>& out) {
    switch (kind_) {
    case Kind::Undecided:  // no bytes: no packed data, but a solid archive's next entry goes on from here
        lz_.startEntry(solid_);
        lz_.finishEntry(out);
        break;
    case Kind::Lz: lz_.finishEntry(out); break;
    case Kind::Ppm: ppm_->finishEntry(out); break;
    }
    kind_ = Kind::Undecided;
}

}  // namespace rar
