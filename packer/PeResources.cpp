#include "PeResources.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace {

constexpr uint32_t kResourceDirectory = 2;
constexpr uint32_t kCertificateDirectory = 4;
constexpr uint32_t kSectionHeaderSize = 40;
// The new section starts on a page boundary in the file, so the loader can map
// the payload from the file instead of reading it into memory.
constexpr uint32_t kPageSize = 4096;

uint32_t AlignUp(uint64_t aValue, uint32_t aAlignment)
{
    const uint64_t aligned = (aValue + aAlignment - 1) / aAlignment * aAlignment;
    if (aligned > 0x7FFFFFFF) throw EPackError("the installer would exceed 2 GB");
    return static_cast<uint32_t>(aligned);
}

uint16_t Read16(const std::string& aBytes, uint64_t aOffset)
{
    if (aOffset + 2 > aBytes.size()) throw EPackError("the stub is cut short or damaged");
    return static_cast<uint16_t>(static_cast<uint8_t>(aBytes[aOffset]) | static_cast<uint8_t>(aBytes[aOffset + 1]) << 8);
}

uint32_t Read32(const std::string& aBytes, uint64_t aOffset)
{
    return Read16(aBytes, aOffset) | static_cast<uint32_t>(Read16(aBytes, aOffset + 2)) << 16;
}

void Put16(std::string& aBytes, size_t aOffset, uint16_t aValue)
{
    aBytes[aOffset] = static_cast<char>(aValue & 0xFF);
    aBytes[aOffset + 1] = static_cast<char>(aValue >> 8);
}

void Put32(std::string& aBytes, size_t aOffset, uint32_t aValue)
{
    Put16(aBytes, aOffset, static_cast<uint16_t>(aValue & 0xFFFF));
    Put16(aBytes, aOffset + 2, static_cast<uint16_t>(aValue >> 16));
}

struct TSection {
    uint32_t VirtualSize, VirtualAddress, RawSize, RawOffset;
};

TSection SectionAt(const std::string& aFile, uint32_t aHeader)
{
    return {Read32(aFile, aHeader + 8), Read32(aFile, aHeader + 12), Read32(aFile, aHeader + 16),
            Read32(aFile, aHeader + 20)};
}

// Reads the stub's resource tree: type, name and language directories.
class TResourceTreeReader {
public:
    TResourceTreeReader(const std::string& aFile, std::vector<TSection> aSections, uint32_t aRootRva)
        : fFile(aFile), fSections(std::move(aSections)), fRoot(FileOffset(aRootRva))
    {
    }

    std::vector<TResourceEntry> ReadAll()
    {
        std::vector<TResourceEntry> entries;
        for (const auto& [type, typeDir] : Directory(0))
            for (const auto& [name, nameDir] : Directory(typeDir))
                for (const auto& [language, dataOffset] : Directory(nameDir, /*aLeaves=*/true)) {
                    const uint64_t data = fRoot + dataOffset;
                    const uint32_t size = Read32(fFile, data + 4);
                    const uint64_t start = FileOffset(Read32(fFile, data));
                    if (start + size > fFile.size()) throw EPackError("a resource of the stub lies outside its file");
                    entries.push_back(TResourceEntry{type, name, language.Number, Read32(fFile, data + 8),
                                                     fFile.substr(start, size), size, {}});
                }
        return entries;
    }

private:
    uint64_t FileOffset(uint32_t aRva) const
    {
        for (const TSection& section : fSections)
            if (aRva >= section.VirtualAddress && aRva < section.VirtualAddress + std::max(section.VirtualSize, section.RawSize))
                return uint64_t(section.RawOffset) + (aRva - section.VirtualAddress);
        throw EPackError("the stub's resource directory points outside its sections");
    }

    std::vector<std::pair<TResourceId, uint32_t>> Directory(uint32_t aOffset, bool aLeaves = false)
    {
        if (++fDirectoriesRead > 100000) throw EPackError("the stub's resource directory loops");
        const uint64_t at = fRoot + aOffset;
        const uint32_t count = Read16(fFile, at + 12) + Read16(fFile, at + 14);
        std::vector<std::pair<TResourceId, uint32_t>> entries;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t nameField = Read32(fFile, at + 16 + 8 * i);
            const uint32_t target = Read32(fFile, at + 20 + 8 * i);
            TResourceId id;
            if (nameField & 0x80000000u) {
                const uint64_t text = fRoot + (nameField & 0x7FFFFFFFu);
                id.IsName = true;
                for (uint32_t c = 0, length = Read16(fFile, text); c < length; ++c)
                    id.Name += static_cast<char16_t>(Read16(fFile, text + 2 + 2 * c));
            } else {
                id.Number = static_cast<uint16_t>(nameField);
            }
            const bool isDirectory = (target & 0x80000000u) != 0;
            if (isDirectory == aLeaves) throw EPackError("the stub's resource directory is not three levels deep");
            entries.emplace_back(id, target & 0x7FFFFFFFu);
        }
        return entries;
    }

    const std::string& fFile;
    std::vector<TSection> fSections;
    uint64_t fRoot;
    int fDirectoriesRead = 0;
};

// Named entries first, by their text; then numbered ones, by number. The
// platform's lookup searches each directory level in this order.
bool IdLess(const TResourceId& a, const TResourceId& b)
{
    if (a.IsName != b.IsName) return a.IsName;
    return a.IsName ? a.Name < b.Name : a.Number < b.Number;
}

struct TIdOrder {
    bool operator()(const TResourceId& a, const TResourceId& b) const { return IdLess(a, b); }
};

// The new resource section: directories, name texts, data entries, then data.
class TResourceSectionLayout {
public:
    TResourceSectionLayout(const std::vector<TResourceEntry>& aEntries, uint32_t aSectionRva) : fEntries(aEntries)
    {
        for (size_t i = 0; i < aEntries.size(); ++i)
            fTree[aEntries[i].Type][aEntries[i].Name][aEntries[i].Language] = i;

        // Sizes of each part, to know where the next one starts.
        uint32_t directories = 16 + 8 * uint32_t(fTree.size());
        uint32_t texts = 0;
        for (const auto& [type, names] : fTree) {
            directories += 16 + 8 * uint32_t(names.size());
            if (type.IsName) texts += 2 + 2 * uint32_t(type.Name.size());
            for (const auto& [name, languages] : names) {
                directories += 16 + 8 * uint32_t(languages.size());
                if (name.IsName) texts += 2 + 2 * uint32_t(name.Name.size());
            }
        }
        const uint32_t textStart = directories;
        const uint32_t dataEntryStart = AlignUp(textStart + texts, 4);
        uint64_t dataOffset = dataEntryStart + 16 * uint64_t(aEntries.size());
        fHeader.assign(dataEntryStart + 16 * aEntries.size(), '\0');

        // Directories breadth first: root, the types, then the names of each type.
        uint32_t nextDirectory = 0;
        uint32_t nextText = textStart;
        uint32_t nextDataEntry = dataEntryStart;
        const auto writeText = [&](const TResourceId& aId) {
            const uint32_t at = nextText;
            Put16(fHeader, at, static_cast<uint16_t>(aId.Name.size()));
            for (size_t c = 0; c < aId.Name.size(); ++c) Put16(fHeader, at + 2 + 2 * c, aId.Name[c]);
            nextText += 2 + 2 * uint32_t(aId.Name.size());
            return at | 0x80000000u;
        };
        const auto writeDirectoryHeader = [&](uint32_t aAt, size_t aNamed, size_t aNumbered) {
            Put16(fHeader, aAt + 12, static_cast<uint16_t>(aNamed));
            Put16(fHeader, aAt + 14, static_cast<uint16_t>(aNumbered));
        };
        const auto namedCount = [](const auto& aMap) {
            return size_t(std::count_if(aMap.begin(), aMap.end(), [](const auto& e) { return e.first.IsName; }));
        };

        const uint32_t root = nextDirectory;
        nextDirectory += 16 + 8 * uint32_t(fTree.size());
        writeDirectoryHeader(root, namedCount(fTree), fTree.size() - namedCount(fTree));
        uint32_t typeSlot = root + 16;
        for (const auto& [type, names] : fTree) {
            const uint32_t typeDirectory = nextDirectory;
            nextDirectory += 16 + 8 * uint32_t(names.size());
            Put32(fHeader, typeSlot, type.IsName ? writeText(type) : type.Number);
            Put32(fHeader, typeSlot + 4, typeDirectory | 0x80000000u);
            typeSlot += 8;
            writeDirectoryHeader(typeDirectory, namedCount(names), names.size() - namedCount(names));
            uint32_t nameSlot = typeDirectory + 16;
            for (const auto& [name, languages] : names) {
                const uint32_t nameDirectory = nextDirectory;
                nextDirectory += 16 + 8 * uint32_t(languages.size());
                Put32(fHeader, nameSlot, name.IsName ? writeText(name) : name.Number);
                Put32(fHeader, nameSlot + 4, nameDirectory | 0x80000000u);
                nameSlot += 8;
                writeDirectoryHeader(nameDirectory, 0, languages.size());
                uint32_t languageSlot = nameDirectory + 16;
                for (const auto& [language, index] : languages) {
                    Put32(fHeader, languageSlot, language);
                    Put32(fHeader, languageSlot + 4, nextDataEntry);
                    languageSlot += 8;
                    const TResourceEntry& entry = aEntries[index];
                    const auto same = entry.Digest.empty() ? fStored.end() : fStored.find({entry.Digest, entry.Size});
                    uint32_t stored = 0;
                    if (same != fStored.end()) {
                        stored = same->second;
                    } else {
                        dataOffset = AlignUp(dataOffset, 8);
                        stored = uint32_t(dataOffset);
                        fDataOffsets.emplace_back(index, stored);
                        if (!entry.Digest.empty()) fStored[{entry.Digest, entry.Size}] = stored;
                        dataOffset += entry.Size;
                    }
                    Put32(fHeader, nextDataEntry, AlignUp(uint64_t(aSectionRva) + stored, 1));
                    Put32(fHeader, nextDataEntry + 4, entry.Size);
                    Put32(fHeader, nextDataEntry + 8, entry.CodePage);
                    nextDataEntry += 16;
                }
            }
        }
        fSize = AlignUp(dataOffset, 1);
    }

    uint32_t Size() const { return fSize; }

    // Streams the section into aOut: the header part, then each resource's bytes.
    void Write(std::ostream& aOut) const
    {
        aOut.write(fHeader.data(), std::streamsize(fHeader.size()));
        uint64_t written = fHeader.size();
        std::vector<char> buffer(1 << 20);
        for (const auto& [index, offset] : fDataOffsets) {
            for (; written < offset; ++written) aOut.put('\0');
            const TResourceEntry& entry = fEntries[index];
            if (const auto* bytes = std::get_if<std::string>(&entry.Content)) {
                aOut.write(bytes->data(), std::streamsize(bytes->size()));
            } else {
                const auto& path = std::get<std::filesystem::path>(entry.Content);
                std::ifstream in(path, std::ios::binary);
                uint64_t left = entry.Size;
                while (in && left > 0) {
                    in.read(buffer.data(), std::streamsize(std::min<uint64_t>(left, buffer.size())));
                    aOut.write(buffer.data(), in.gcount());
                    left -= uint64_t(in.gcount());
                }
                if (left != 0) throw EPackError("cannot read payload file " + Utf8Path(path));
            }
            written += entry.Size;
        }
        if (!aOut) throw EPackError("cannot write the installer");
    }

private:
    const std::vector<TResourceEntry>& fEntries;
    std::map<TResourceId, std::map<TResourceId, std::map<uint16_t, size_t>, TIdOrder>, TIdOrder> fTree;
    std::string fHeader;
    std::vector<std::pair<size_t, uint32_t>> fDataOffsets;  // each stored copy of bytes
    std::map<std::pair<std::string, uint32_t>, uint32_t> fStored;  // digest and size to where stored
    uint32_t fSize = 0;
};

}  // namespace

TPeImage TPeImage::Load(const std::filesystem::path& aStub)
{
    TPeImage image;
    std::ifstream in(aStub, std::ios::binary);
    if (!in) throw EPackError("cannot open the stub " + Utf8Path(aStub));
    image.fFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::string& file = image.fFile;
    if (file.size() < 0x40 || file[0] != 'M' || file[1] != 'Z') throw EPackError("the stub is not a Windows program");
    image.fPeOffset = Read32(file, 0x3C);
    if (Read32(file, image.fPeOffset) != 0x00004550) throw EPackError("the stub is not a Windows program");
    image.fSectionCount = Read16(file, image.fPeOffset + 6);
    image.fOptionalHeader = image.fPeOffset + 24;
    if (Read16(file, image.fOptionalHeader) != 0x10B) throw EPackError("the stub is not a 32-bit Windows program");
    image.fSectionTable = image.fOptionalHeader + Read16(file, image.fPeOffset + 20);

    std::vector<TSection> sections;
    for (uint16_t i = 0; i < image.fSectionCount; ++i)
        sections.push_back(SectionAt(file, image.fSectionTable + kSectionHeaderSize * i));
    const uint32_t resourceRva = Read32(file, image.fOptionalHeader + 96 + 8 * kResourceDirectory);
    if (resourceRva != 0) image.fResources = TResourceTreeReader(file, sections, resourceRva).ReadAll();
    return image;
}

void TPeImage::WriteWithResources(std::vector<TResourceEntry> aResources, const std::filesystem::path& aOutput) const
{
    std::string headers = fFile;  // changed in place below; sections are copied unchanged
    const uint32_t sectionAlignment = Read32(fFile, fOptionalHeader + 32);
    const uint32_t fileAlignment = Read32(fFile, fOptionalHeader + 36);
    const uint32_t headerSize = Read32(fFile, fOptionalHeader + 60);
    if (Read32(fFile, fOptionalHeader + 96 + 8 * kCertificateDirectory) != 0)
        throw EPackError("the stub is signed; sign the installer after packing instead");

    uint64_t imageEnd = 0;
    uint32_t firstRaw = headerSize;
    for (uint16_t i = 0; i < fSectionCount; ++i) {
        const TSection section = SectionAt(fFile, fSectionTable + kSectionHeaderSize * i);
        imageEnd = std::max<uint64_t>(imageEnd, uint64_t(section.VirtualAddress) + std::max(section.VirtualSize, section.RawSize));
        if (section.RawSize != 0) firstRaw = std::min(firstRaw, section.RawOffset);
    }
    const uint32_t newHeader = fSectionTable + kSectionHeaderSize * fSectionCount;
    if (newHeader + kSectionHeaderSize > std::min(headerSize, firstRaw))
        throw EPackError("the stub has no room for another section header");

    // Data after the sections (a symbol table of an unstripped build, or an
    // appended overlay) would lie between the image and the new section, where
    // resource readers that lay the file out as the loader does cannot reach it.
    uint64_t rawEnd = headerSize;
    for (uint16_t i = 0; i < fSectionCount; ++i) {
        const TSection section = SectionAt(fFile, fSectionTable + kSectionHeaderSize * i);
        rawEnd = std::max<uint64_t>(rawEnd, uint64_t(section.RawOffset) + section.RawSize);
    }
    if (rawEnd < fFile.size()) throw EPackError("the stub carries data after its sections; link it stripped (-s)");

    const uint32_t sectionRva = AlignUp(imageEnd, sectionAlignment);
    const uint32_t rawOffset = AlignUp(fFile.size(), std::max(fileAlignment, kPageSize));
    const TResourceSectionLayout layout(aResources, sectionRva);
    const uint32_t rawSize = AlignUp(layout.Size(), fileAlignment);

    // The old resource section stays in place, unused, under a name that readers
    // finding resources by section name do not take for the new one.
    for (uint16_t i = 0; i < fSectionCount; ++i) {
        const uint32_t at = fSectionTable + kSectionHeaderSize * i;
        if (headers.compare(at, 8, std::string(".rsrc\0\0\0", 8)) == 0) headers.replace(at, 8, ".oldrsrc", 8);
    }
    headers.replace(newHeader, 8, std::string(".rsrc\0\0\0", 8));
    Put32(headers, newHeader + 8, layout.Size());
    Put32(headers, newHeader + 12, sectionRva);
    Put32(headers, newHeader + 16, rawSize);
    Put32(headers, newHeader + 20, rawOffset);
    for (uint32_t field = 24; field < 36; field += 4) Put32(headers, newHeader + field, 0);
    Put32(headers, newHeader + 36, 0x40000040u);  // initialised data, readable
    Put16(headers, fPeOffset + 6, static_cast<uint16_t>(fSectionCount + 1));
    Put32(headers, fOptionalHeader + 8, Read32(fFile, fOptionalHeader + 8) + rawSize);  // initialised data size
    Put32(headers, fOptionalHeader + 56, AlignUp(uint64_t(sectionRva) + layout.Size(), sectionAlignment));
    Put32(headers, fOptionalHeader + 64, 0);  // checksum: not checked for programs
    Put32(headers, fOptionalHeader + 96 + 8 * kResourceDirectory, sectionRva);
    Put32(headers, fOptionalHeader + 100 + 8 * kResourceDirectory, layout.Size());

    std::ofstream out(aOutput, std::ios::binary | std::ios::trunc);
    if (!out) throw EPackError("cannot create " + Utf8Path(aOutput));
    out.write(headers.data(), std::streamsize(headers.size()));
    for (uint64_t at = headers.size(); at < rawOffset; ++at) out.put('\0');
    layout.Write(out);
    for (uint64_t at = layout.Size(); at < rawSize; ++at) out.put('\0');
    out.close();
    if (!out) throw EPackError("cannot write " + Utf8Path(aOutput));
}
