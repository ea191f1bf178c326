#include "engine/PayloadChecksums.h"

#include "engine/TextCase.h"

#include <algorithm>


namespace {

std::optional<TSha256::TDigest> ParseDigest(const std::string& aHex)
{
    if (aHex.size() != 64) return std::nullopt;
    TSha256::TDigest digest{};
    for (size_t i = 0; i < 64; ++i) {
        const char c = aHex[i];
        int value;
        if (c >= '0' && c <= '9') value = c - '0';
        else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
        else return std::nullopt;
        digest[i / 2] = static_cast<uint8_t>(digest[i / 2] << 4 | value);
    }
    return digest;
}

bool ParseNumber(const std::string& aText, uint64_t aLimit, uint64_t& aValue)
{
    if (aText.empty() || aText.size() > 10) return false;
    aValue = 0;
    for (char c : aText) {
        if (c < '0' || c > '9') return false;
        aValue = aValue * 10 + uint64_t(c - '0');
    }
    return aValue <= aLimit;
}

}  // namespace

void TPayloadDigester::Add(const void* aData, size_t aSize)
{
    fWhole.Add(aData, aSize);
    const auto* bytes = static_cast<const uint8_t*>(aData);
    while (aSize > 0) {
        const size_t part = std::min<size_t>(aSize, PayloadPieceBytes - fInPiece);
        fPiece.Add(bytes, part);
        fInPiece += static_cast<uint32_t>(part);
        if (fInPiece == PayloadPieceBytes) {
            fPieces.push_back(fPiece.Finish());
            fPiece = TSha256();
            fInPiece = 0;
        }
        bytes += part;
        aSize -= part;
    }
}

void TPayloadDigester::Finish(TPayloadChecksum& aRow)
{
    if (fInPiece > 0) fPieces.push_back(fPiece.Finish());
    aRow.Digest = fWhole.Finish();
    aRow.Pieces = fPieces.size() > 1 ? std::move(fPieces) : std::vector<TSha256::TDigest>();
}

std::string FormatPayloadChecksums(const std::vector<TPayloadChecksum>& aChecksums)
{
    std::string text;
    for (const TPayloadChecksum& row : aChecksums) {
        for (wchar_t c : row.Name) text += static_cast<char>(c);
        text += " " + std::to_string(row.Language) + " " + std::to_string(row.Size) + " " + TSha256::Hex(row.Digest);
        for (const TSha256::TDigest& piece : row.Pieces) text += " " + TSha256::Hex(piece);
        text += "\r\n";
    }
    return text;
}

std::optional<std::vector<TPayloadChecksum>> ParsePayloadChecksums(const std::string& aText)
{
    std::vector<TPayloadChecksum> rows;
    size_t at = 0;
    while (at < aText.size()) {
        const size_t end = aText.find("\r\n", at);
        if (end == std::string::npos) return std::nullopt;
        const std::string line = aText.substr(at, end - at);
        at = end + 2;
        // Four fields and the pieces' digests, one blank between each.
        std::vector<std::string> fields(1);
        for (char c : line) {
            if (c != ' ') fields.back() += c;
            else if (fields.size() == 4 + PayloadPieceCount(0xFFFFFFFF)) return std::nullopt;
            else fields.emplace_back();
        }
        if (fields.size() < 4) return std::nullopt;
        const std::string& name = fields[0];
        const std::string& language = fields[1];
        const std::string& size = fields[2];
        const std::string& hex = fields[3];
        if (name.empty()) return std::nullopt;
        TPayloadChecksum row;
        uint64_t number = 0;
        for (char c : name) {
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return std::nullopt;
            row.Name += static_cast<wchar_t>(c);
        }
        if (!ParseNumber(language, 0xFFFF, number)) return std::nullopt;
        row.Language = static_cast<uint16_t>(number);
        if (!ParseNumber(size, 0xFFFFFFFF, number)) return std::nullopt;
        row.Size = static_cast<uint32_t>(number);
        const auto digest = ParseDigest(hex);
        if (!digest) return std::nullopt;
        row.Digest = *digest;
        if (fields.size() - 4 != PayloadPieceCount(row.Size)) return std::nullopt;
        for (size_t i = 4; i < fields.size(); ++i) {
            const auto piece = ParseDigest(fields[i]);
            if (!piece) return std::nullopt;
            row.Pieces.push_back(*piece);
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty()) return std::nullopt;
    return rows;
}

const TPayloadChecksum* ChecksumFor(const std::vector<TPayloadChecksum>& aChecksums, const std::wstring& aName,
                                    uint16_t aPreferredLanguage)
{
    const TPayloadChecksum* only = nullptr;
    int variants = 0;
    for (const TPayloadChecksum& row : aChecksums) {
        if (!EqualIgnoringCase(row.Name, aName)) continue;
        if (row.Language == aPreferredLanguage) return &row;
        only = &row;
        ++variants;
    }
    return variants == 1 ? only : nullptr;
}
