#pragma once
// The table of payload checksums that the packer writes into the installer
// and the installer checks each payload against before writing it out. One
// line per payload resource: name, language, size and SHA-256 in hexadecimal,
// separated by blanks, ending with CR LF. A payload larger than one piece also
// has the SHA-256 of each of its pieces after that, so that its check can run
// on several threads at once.
#include "Keltrix.Vcl.Utils/Sha256.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The pieces' size: the last piece of a payload may be shorter.
constexpr uint32_t PayloadPieceBytes = 8u << 20;
// How many piece digests a payload of aSize bytes has: none for one piece.
constexpr uint32_t PayloadPieceCount(uint32_t aSize)
{
    return aSize > PayloadPieceBytes ? (aSize - 1) / PayloadPieceBytes + 1 : 0;
}

struct TPayloadChecksum {
    std::wstring Name;  // upper case, as the store holds it
    uint16_t Language = 0;
    uint32_t Size = 0;
    TSha256::TDigest Digest{};
    std::vector<TSha256::TDigest> Pieces;  // PayloadPieceCount(Size) of them
};

// The whole digest and the pieces' digests of bytes given in any slices.
class TPayloadDigester {
public:
    void Add(const void* aData, size_t aSize);
    // Fills aRow's Digest and Pieces.
    void Finish(TPayloadChecksum& aRow);

private:
    TSha256 fWhole;
    TSha256 fPiece;
    uint32_t fInPiece = 0;
    std::vector<TSha256::TDigest> fPieces;
};

std::string FormatPayloadChecksums(const std::vector<TPayloadChecksum>& aChecksums);
// Nothing when the text is not such a table (any malformed line spoils all of it).
std::optional<std::vector<TPayloadChecksum>> ParsePayloadChecksums(const std::string& aText);

// The row that a payload asked for by aName (any letter case) must match: the
// variant of aPreferredLanguage where there is one, else the name's only
// variant, as the store picks them. Null when the table has no such row.
const TPayloadChecksum* ChecksumFor(const std::vector<TPayloadChecksum>& aChecksums, const std::wstring& aName,
                                            uint16_t aPreferredLanguage);
