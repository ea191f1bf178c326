#pragma once
#include <cstdint>

#include "streams/ByteSource.h"

namespace rar {

// How far into a file the marker block of an archive is looked for when the file does not
// start with one: a self-extracting archive's program, or a picture the archive was
// appended to, comes first.
inline constexpr std::uint64_t kMaxArchiveLead = std::uint64_t(4) << 20;

// Where the archive in `source` begins: 0 when the file starts with a marker block of any
// RAR format (the reader then tells which), else the first marker of formats 1.5 to 4.x
// in the first kMaxArchiveLead bytes that a main header with a good CRC follows (the bytes
// of a marker alone also occur inside programs). Throws RarError(NotRarArchive) when there
// is none, RarError(UnsupportedFormat) when only a RAR 5.0 marker is found.
std::uint64_t findArchiveStart(ByteSource& source);

}  // namespace rar
