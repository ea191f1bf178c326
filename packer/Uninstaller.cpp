#include "Uninstaller.h"

#include "engine/ProductFacts.h"

namespace {
constexpr uint16_t kRcData = 10;
}  // namespace

TResourceEntry UninstallerResource(const std::filesystem::path& aPayloadFolder,
                                   const std::filesystem::path& aPackerProgram)
{
    const std::filesystem::path own = aPayloadFolder / "UNINSTALL.1049";
    const std::filesystem::path beside = aPackerProgram.parent_path() / "uninstall.exe";
    std::error_code error;
    const std::filesystem::path source = std::filesystem::is_regular_file(own, error) ? own : beside;
    const auto size = std::filesystem::file_size(source, error);
    if (error || !std::filesystem::is_regular_file(source))
        throw EPackError("the uninstaller is missing: " + Utf8Path(beside));

    TResourceEntry entry;
    entry.Type.Number = kRcData;
    entry.Name.IsName = true;
    for (const wchar_t* c = Product::PayloadUninstaller; *c != 0; ++c)
        entry.Name.Name += static_cast<char16_t>(*c >= L'a' && *c <= L'z' ? *c - L'a' + L'A' : *c);
    entry.Language = Product::ProductLanguage;
    entry.Content = source;
    entry.Size = static_cast<uint32_t>(size);
    return entry;
}
