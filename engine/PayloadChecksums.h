#pragma once
// The table of payload checksums that the packer writes into the installer
// and the installer checks each payload against before writing it out. One
// line per payload resource: name, language, size and SHA-256 in hexadecimal,
// separated by blanks, ending with CR LF.
#include "Keltrix.Vcl.Utils/Sha256.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TPayloadChecksum {
    std::wstring Name;  // upper case, as the store holds it
    uint16_t Language = 0;
    uint32_t Size = 0;
    TSha256::TDigest Digest{};
};

std::string FormatPayloadChecksums(const std::vector<TPayloadChecksum>& aChecksums);
// Nothing when the text is not such a table (any malformed line spoils all of it).
std::optional<std::vector<TPayloadChecksum>> ParsePayloadChecksums(const std::string& aText);

// The row that a payload asked for by aName (any letter case) must match: the
// variant of aPreferredLanguage where there is one, else the name's only
// variant, as the store picks them. Null when the table has no such row.
const TPayloadChecksum* ChecksumFor(const std::vector<TPayloadChecksum>& aChecksums, const std::wstring& aName,
                                            uint16_t aPreferredLanguage);
