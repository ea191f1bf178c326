// The archiver's encoder for compressed entries: chooses each entry's kind of block and hands the
// entry to the LZ encoder (Pack29) or, for text, to the PPM encoder. Entries of a solid archive
// are all LZ: each goes on with the dictionary and tables of the ones before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pack/Pack29.h"
#include "pack/ppmd/PpmEntryEncoder.h"

namespace rar {

class EntryEncoder {
public:
    EntryEncoder(int method, bool solidArchive);
    ~EntryEncoder();

    // Starts an entry; without `solid` nothing before it is referred to.
    void startEntry(bool solid);
    // Encodes the entry's next bytes; packed bytes ready so far are appended to out. The first
    // bytes of an entry decide its kind, so they should be its first 64 KiB where it has them.
    void write(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);
    // Encodes what is left and ends the entry's packed data. An entry of no bytes has none.
    void finishEntry(std::vector<std::uint8_t>& out);

    // Whether bytes at the start of an entry look like text: printable characters, line breaks,
    // tabs and bytes of other code pages, with next to no control bytes.
    static bool looksLikeText(const std::uint8_t* data, std::size_t size);

private:
    enum class Kind { Undecided, Lz, Ppm };

    const ppmd::PpmLevel ppmLevel_;
    const bool solidArchive_;
    Pack29 lz_;
    std::unique_ptr<ppmd::PpmEntryEncoder> ppm_;  // made for the first text entry
    Kind kind_ = Kind::Undecided;
    bool solid_ = false;
};

}  // namespace rar
