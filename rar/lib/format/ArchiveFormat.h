#pragma once
#include <cstdint>

// Block layout of RAR archives, formats 1.5 to 2.9 (RAR 1.5 to 4.x).
namespace rar::format {

inline constexpr std::uint8_t kMarker[7] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
inline constexpr std::uint8_t kMarkerRar5[8] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};
inline constexpr std::uint8_t kMarkerRar14[4] = {0x52, 0x45, 0x7E, 0x5E};  // "RE~^"

enum BlockType : std::uint8_t {
    kMainHeader = 0x73,
    kFileHeader = 0x74,
    kOldComment = 0x75,
    kOldAuthenticity = 0x76,
    kOldSubBlock = 0x77,
    kOldRecovery = 0x78,
    kAuthenticity = 0x79,
    kServiceHeader = 0x7A,  // same layout as a file header (comments, ACLs, streams)
    kEndOfArchive = 0x7B,
};

// Common block flag: an ADD_SIZE field follows the 7-byte base header.
inline constexpr std::uint16_t kHasAddSize = 0x8000;

// Main header flags.
inline constexpr std::uint16_t kMainVolume = 0x0001;
inline constexpr std::uint16_t kMainComment = 0x0002;  // old comment inside the header
inline constexpr std::uint16_t kMainSolid = 0x0008;
inline constexpr std::uint16_t kMainHeadersEncrypted = 0x0080;
inline constexpr std::uint16_t kMainEncryptVersion = 0x0200;
inline constexpr std::size_t kMainHeaderSize = 13;

// File header flags.
inline constexpr std::uint16_t kFileSplitBefore = 0x0001;
inline constexpr std::uint16_t kFileSplitAfter = 0x0002;
inline constexpr std::uint16_t kFileEncrypted = 0x0004;
inline constexpr std::uint16_t kFileComment = 0x0008;  // old comment inside the header
inline constexpr std::uint16_t kFileSolid = 0x0010;
inline constexpr std::uint16_t kFileDictionaryMask = 0x00E0;
inline constexpr std::uint16_t kFileDirectory = 0x00E0;  // dictionary bits all set
inline constexpr std::uint16_t kFileLarge = 0x0100;      // high 32 bits of sizes follow
inline constexpr std::uint16_t kFileUnicodeName = 0x0200;
inline constexpr std::uint16_t kFileSalt = 0x0400;
inline constexpr std::uint16_t kFileExtTime = 0x1000;

inline constexpr std::size_t kBaseHeaderSize = 7;
inline constexpr std::size_t kFileHeaderFixedSize = 32;

inline constexpr std::uint8_t kMethodStore = 0x30;
inline constexpr std::uint8_t kMethodBest = 0x35;  // 0x31 fastest .. 0x35 best
inline constexpr std::uint8_t kVersionAes = 29;  // first version that encrypts with AES-128

enum HostOs : std::uint8_t { kHostMsDos = 0, kHostOs2 = 1, kHostWin32 = 2, kHostUnix = 3 };

inline constexpr std::uint32_t kWinAttrDirectory = 0x10;
inline constexpr std::uint32_t kWinAttrArchive = 0x20;

}  // namespace rar::format
