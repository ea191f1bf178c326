#include "PayloadFolder.h"

#include "engine/ProductFacts.h"

#include <fstream>

namespace {
constexpr uint16_t kRcData = 10;

std::string Narrow(const wchar_t* aAscii)
{
    std::string text;
    for (; *aAscii != 0; ++aAscii) text += static_cast<char>(*aAscii);
    return text;
}
}  // namespace

std::vector<TResourceEntry> ReadPayloadFolder(const std::filesystem::path& aFolder)
{
    std::vector<TResourceEntry> entries;
    for (const Product::TPayloadResource& resource : Product::PayloadResources) {
        const std::string fileName = Narrow(resource.Name) + "." + std::to_string(resource.Language);
        const std::filesystem::path path = aFolder / fileName;
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        std::ifstream probe(path, std::ios::binary);
        if (error || !probe || !std::filesystem::is_regular_file(path))
            throw EPackError("payload file missing or unreadable: " + Utf8Path(path));
        if (size > 0x7FFFFFFF) throw EPackError("payload file too large: " + Utf8Path(path));

        TResourceEntry entry;
        entry.Type.Number = kRcData;
        entry.Name.IsName = true;
        for (const wchar_t* c = resource.Name; *c != 0; ++c) entry.Name.Name += static_cast<char16_t>(*c);
        entry.Language = resource.Language;
        entry.Content = path;
        entry.Size = static_cast<uint32_t>(size);
        entries.push_back(std::move(entry));
    }
    return entries;
}
