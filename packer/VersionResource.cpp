#include "VersionResource.h"

#include "engine/IniText.h"
#include "engine/ProductFacts.h"

#include <fstream>
#include <iterator>

namespace {

constexpr uint16_t kVersionType = 16;

// One node of the VS_VERSIONINFO tree: a key, a value (binary, or text whose
// length counts characters), and child nodes.
struct TNode {
    std::u16string Key;
    uint16_t Type = 0;  // 1: text value
    uint16_t ValueLength = 0;
    std::string Value;
    std::vector<TNode> Children;
};

size_t Align4(size_t aOffset) { return (aOffset + 3) & ~size_t(3); }

uint16_t Get16(const std::string& aBytes, size_t aAt)
{
    if (aAt + 2 > aBytes.size()) throw EPackError("the stub's version information is damaged");
    return static_cast<uint16_t>(static_cast<uint8_t>(aBytes[aAt]) | static_cast<uint8_t>(aBytes[aAt + 1]) << 8);
}

void Append16(std::string& aBytes, uint16_t aValue)
{
    aBytes += static_cast<char>(aValue & 0xFF);
    aBytes += static_cast<char>(aValue >> 8);
}

TNode ParseNode(const std::string& aBytes, size_t aAt, size_t aLimit, int aDepth)
{
    if (aDepth > 8) throw EPackError("the stub's version information is damaged");
    const size_t length = Get16(aBytes, aAt);
    const size_t end = aAt + length;
    if (length < 6 || end > aLimit) throw EPackError("the stub's version information is damaged");
    TNode node;
    node.ValueLength = Get16(aBytes, aAt + 2);
    node.Type = Get16(aBytes, aAt + 4);
    size_t at = aAt + 6;
    for (uint16_t c; (c = Get16(aBytes, at)) != 0; at += 2) node.Key += static_cast<char16_t>(c);
    at = Align4(at + 2);
    const size_t valueBytes = node.Type == 1 ? size_t(node.ValueLength) * 2 : node.ValueLength;
    if (at + valueBytes > end) throw EPackError("the stub's version information is damaged");
    node.Value = aBytes.substr(at, valueBytes);
    for (at = Align4(at + valueBytes); at < end; at = Align4(at + Get16(aBytes, at)))
        node.Children.push_back(ParseNode(aBytes, at, end, aDepth + 1));
    return node;
}

void WriteNode(const TNode& aNode, std::string& aOut)
{
    const size_t start = aOut.size();
    Append16(aOut, 0);
    Append16(aOut, aNode.ValueLength);
    Append16(aOut, aNode.Type);
    for (char16_t c : aNode.Key) Append16(aOut, c);
    Append16(aOut, 0);
    aOut.resize(Align4(aOut.size()), '\0');
    aOut += aNode.Value;
    for (const TNode& child : aNode.Children) {
        aOut.resize(Align4(aOut.size()), '\0');
        WriteNode(child, aOut);
    }
    const size_t length = aOut.size() - start;
    if (length > 0xFFFF) throw EPackError("the version information grew too large");
    aOut[start] = static_cast<char>(length & 0xFF);
    aOut[start + 1] = static_cast<char>(length >> 8);
}

void SetTextValues(TNode& aNode, const std::u16string& aText)
{
    if (aNode.Type == 1 && (aNode.Key == u"FileVersion" || aNode.Key == u"ProductVersion")) {
        aNode.Value.clear();
        for (char16_t c : aText) Append16(aNode.Value, c);
        Append16(aNode.Value, 0);
        aNode.ValueLength = static_cast<uint16_t>(aText.size() + 1);
    }
    for (TNode& child : aNode.Children) SetTextValues(child, aText);
}

void Put32(std::string& aBytes, size_t aAt, uint32_t aValue)
{
    for (int i = 0; i < 4; ++i) aBytes[aAt + i] = static_cast<char>(aValue >> (8 * i));
}

std::string ReadContent(const TResourceEntry& aEntry)
{
    if (const auto* bytes = std::get_if<std::string>(&aEntry.Content)) return *bytes;
    std::ifstream in(std::get<std::filesystem::path>(aEntry.Content), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<std::array<uint16_t, 4>> ManifestVersion(const std::string& aManifest)
{
    const TIniText ini = TIniText::Parse(aManifest);
    const auto version = ini.Value(L"VersionData", L"Version");
    const auto build = ini.Value(L"VersionData", L"Build");
    if (!version || !build) return std::nullopt;
    std::array<uint16_t, 4> parts{};
    size_t part = 0;
    const std::wstring text = *version + L"." + *build;
    uint32_t value = 0;
    bool digits = false;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == L'.') {
            if (!digits || part >= 3) return std::nullopt;
            parts[part++] = static_cast<uint16_t>(value);
            value = 0;
            digits = false;
        } else if (text[i] >= L'0' && text[i] <= L'9' && value < 6554) {
            value = value * 10 + uint32_t(text[i] - L'0');
            digits = true;
            if (value > 0xFFFF) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return part == 3 ? std::optional(parts) : std::nullopt;
}

std::string WithVersion(const std::string& aVersionInfo, const std::array<uint16_t, 4>& aVersion)
{
    TNode root = ParseNode(aVersionInfo, 0, aVersionInfo.size(), 0);
    // VS_FIXEDFILEINFO: signature, structure version, then file and product versions.
    if (root.Value.size() < 52 || static_cast<uint8_t>(root.Value[0]) != 0xBD || static_cast<uint8_t>(root.Value[3]) != 0xFE)
        throw EPackError("the stub's version information has no fixed part");
    const uint32_t high = uint32_t(aVersion[0]) << 16 | aVersion[1];
    const uint32_t low = uint32_t(aVersion[2]) << 16 | aVersion[3];
    for (size_t at : {8, 16}) {
        Put32(root.Value, at, high);
        Put32(root.Value, at + 4, low);
    }
    const std::string text = std::to_string(aVersion[0]) + "." + std::to_string(aVersion[1]) + "." +
                             std::to_string(aVersion[2]);
    SetTextValues(root, std::u16string(text.begin(), text.end()));
    std::string out;
    WriteNode(root, out);
    return out;
}

void StampPayloadVersion(std::vector<TResourceEntry>& aResources, const std::vector<TResourceEntry>& aPayload)
{
    std::optional<std::array<uint16_t, 4>> version;
    for (const TResourceEntry& entry : aPayload)
        if (entry.Name.IsName && entry.Name.Name == u"VERINFO" && entry.Language == Product::ProductLanguage)
            version = ManifestVersion(ReadContent(entry));
    if (!version) throw EPackError("the payload's manifest VERINFO.1049 names no version ([VersionData] Version, Build)");
    for (TResourceEntry& entry : aResources) {
        if (entry.Type.IsName || entry.Type.Number != kVersionType) continue;
        std::string stamped = WithVersion(std::get<std::string>(entry.Content), *version);
        entry.Size = static_cast<uint32_t>(stamped.size());
        entry.Content = std::move(stamped);
    }
}
