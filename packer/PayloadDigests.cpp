#include "PayloadDigests.h"

#include "Keltrix.Vcl.Utils/Sha256.h"
#include "engine/PayloadChecksums.h"
#include "engine/ProductFacts.h"

#include <fstream>

namespace {

// The entry's row: its digest and its pieces' digests.
TPayloadChecksum ChecksumOf(const TResourceEntry& aEntry)
{
    TPayloadChecksum row;
    row.Size = aEntry.Size;
    TPayloadDigester digester;
    if (const auto* bytes = std::get_if<std::string>(&aEntry.Content)) {
        digester.Add(bytes->data(), bytes->size());
    } else {
        const auto& path = std::get<std::filesystem::path>(aEntry.Content);
        std::ifstream in(path, std::ios::binary);
        std::vector<char> buffer(1 << 20);
        uint64_t left = aEntry.Size;
        while (in && left > 0) {
            in.read(buffer.data(), std::streamsize(std::min<uint64_t>(left, buffer.size())));
            digester.Add(buffer.data(), size_t(in.gcount()));
            left -= uint64_t(in.gcount());
        }
        if (left != 0) throw EPackError("cannot read payload file " + Utf8Path(path));
    }
    digester.Finish(row);
    return row;
}

std::wstring Wide(const std::u16string& aText) { return std::wstring(aText.begin(), aText.end()); }

}  // namespace

void RecordPayloadDigests(std::vector<TResourceEntry>& aPayload)
{
    std::vector<TPayloadChecksum> checksums;
    for (TResourceEntry& entry : aPayload) {
        TPayloadChecksum row = ChecksumOf(entry);
        row.Name = Wide(entry.Name.Name);
        row.Language = entry.Language;
        entry.Digest = TSha256::Hex(row.Digest);
        checksums.push_back(std::move(row));
    }
    TResourceEntry table;
    table.Type.Number = 10;  // RCDATA
    table.Name.IsName = true;
    for (const wchar_t* c = Product::PayloadChecksums; *c != 0; ++c) table.Name.Name += static_cast<char16_t>(*c);
    table.Language = Product::ProductLanguage;
    const std::string text = FormatPayloadChecksums(checksums);
    table.Size = static_cast<uint32_t>(text.size());
    table.Content = text;
    aPayload.push_back(std::move(table));
}
