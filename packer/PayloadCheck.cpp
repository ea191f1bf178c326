#include "PayloadCheck.h"

#include "engine/FileList.h"
#include "engine/IniText.h"
#include "engine/Manifest.h"
#include "engine/ProductFacts.h"
#include "engine/TextCase.h"
#include "format/ArchiveReader.h"
#include "platform/TextConv.h"
#include "streams/RarError.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

const char* const kProductArchive = "HARVEX.1049";
const char* const kEImzoArchive = "EIMZO.1049";
const char* const kRemoteAssistantArchive = "AA.2115";
const char* const kManifest = "VERINFO.1049";
const char* const kFileList = "RESINFO.1049";
const char* const kChangeLog = "CHANGE.1049";
const std::array<const char*, 4> kWindowsPrograms = {"UNRAR.1049", "UNRAR.2115", "RAR.1049", "RAR.2115"};

class TFindings {
public:
    explicit TFindings(std::vector<TPayloadFinding>& aList) : fList(aList) {}
    void Error(const std::string& aFile, const std::string& aText) { fList.push_back({true, aFile, aText}); }
    void Warning(const std::string& aFile, const std::string& aText) { fList.push_back({false, aFile, aText}); }

private:
    std::vector<TPayloadFinding>& fList;
};

std::optional<std::string> ReadWhole(const std::filesystem::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Quoted(const std::wstring& aName)
{
    return "\"" + WideToUtf8(aName) + "\"";
}

// Discards an entry's bytes: the password is proven by the entry's checksum.
class TNullSink : public rar::DataSink {
public:
    void write(const std::uint8_t*, std::size_t) override {}
};

struct TArchiveContents {
    bool Opened = false;
    std::vector<std::wstring> TopLevelNames;
    std::size_t Files = 0;
};

bool StartsWith(const std::string& aBytes, const char* aPrefix, std::size_t aLength)
{
    return aBytes.size() >= aLength && aBytes.compare(0, aLength, aPrefix, aLength) == 0;
}

TArchiveContents ReadArchive(const std::filesystem::path& aPath, const std::string& aFile, TFindings& aFindings)
{
    TArchiveContents contents;
    std::string head(8, '\0');
    {
        std::ifstream in(aPath, std::ios::binary);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (StartsWith(head, "Rar!\x1A\x07\x01\x00", 8)) {
        aFindings.Error(aFile, "a RAR 5 archive, which the installer's extractor does not read; make it in RAR 4 "
                               "format: with the original archiver add -ma4 (rar a -ma4 -hp<password> ...), or use "
                               "the project's rar");
        return contents;
    }
    const std::string password = WideToUtf8(Product::PayloadPassword);
    try {
        rar::FileSource source(WideToUtf8(aPath.wstring()));
        rar::ArchiveReader reader(source, password);
        if (!reader.headersEncrypted())
            aFindings.Warning(aFile, "the archive's headers are not encrypted: its file names can be read without "
                                     "the password (make it with -hp instead of -p)");
        rar::ArchiveEntry entry;
        std::optional<rar::ArchiveEntry> smallestEncrypted;
        while (reader.nextEntry(entry)) {
            if (entry.directory) continue;
            ++contents.Files;
            const std::string& name = entry.name;
            if (name.find('/') == std::string::npos && name.find('\\') == std::string::npos)
                contents.TopLevelNames.push_back(Utf8ToWide(name));
            if (entry.encrypted && (!smallestEncrypted || entry.packedSize < smallestEncrypted->packedSize))
                smallestEncrypted = entry;
        }
        if (!reader.headersEncrypted() && smallestEncrypted) {
            // Plain headers prove nothing about the password; one entry's checksum does.
            rar::FileSource again(WideToUtf8(aPath.wstring()));
            rar::ArchiveReader check(again, password);
            rar::ArchiveEntry candidate;
            while (check.nextEntry(candidate)) {
                if (candidate.dataOffset != smallestEncrypted->dataOffset) continue;
                TNullSink nothing;
                check.extract(candidate, nothing);
                break;
            }
        }
        contents.Opened = true;
    } catch (const rar::RarError& error) {
        switch (error.kind()) {
        case rar::ErrorKind::WrongPassword:
        case rar::ErrorKind::DataCrc:
            aFindings.Error(aFile, "does not open with the payload password (made with another password?)");
            break;
        case rar::ErrorKind::NotRarArchive:
            aFindings.Error(aFile, "not a RAR archive");
            break;
        case rar::ErrorKind::UnsupportedFormat:
            aFindings.Error(aFile, "a RAR format the installer's extractor does not read (" +
                                       std::string(error.what()) +
                                       "); make a RAR 4 archive (the original archiver's -ma4)");
            break;
        default:
            aFindings.Error(aFile, std::string("cannot be read: ") + error.what());
            break;
        }
    }
    return contents;
}

bool HoldsName(const std::vector<std::wstring>& aNames, const std::wstring& aName)
{
    return std::any_of(aNames.begin(), aNames.end(),
                       [&](const std::wstring& aHeld) { return EqualIgnoringCase(aHeld, aName); });
}

// Whether a manifest path, taken relative to the install folder, could end outside it.
bool LeavesFolder(const std::wstring& aPath)
{
    if (aPath.empty()) return false;
    if (aPath[0] == L'\\' || aPath[0] == L'/' || aPath.find(L':') != std::wstring::npos) return true;
    std::wstring part;
    for (std::size_t i = 0; i <= aPath.size(); ++i) {
        if (i == aPath.size() || aPath[i] == L'\\' || aPath[i] == L'/') {
            // Windows drops trailing dots and blanks: ".. " and "..." are ".." to it.
            const auto last = part.find_last_not_of(L". ");
            if (part.size() >= 2 && last == std::wstring::npos) return true;
            part.clear();
        } else {
            part += aPath[i];
        }
    }
    return false;
}

bool IsWholeNumber(const std::wstring& aText)
{
    return !aText.empty() && std::all_of(aText.begin(), aText.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

bool IsVersionText(const std::wstring& aText)
{
    return !aText.empty() && aText.front() != L'.' && aText.back() != L'.' &&
           std::all_of(aText.begin(), aText.end(), [](wchar_t c) { return (c >= L'0' && c <= L'9') || c == L'.'; });
}

void CheckManifest(const std::string& aBytes, const std::vector<std::wstring>& aListed, TPayloadCheck& aCheck,
                   TFindings& aFindings)
{
    const TIniText ini = TIniText::Parse(aBytes);
    const auto version = ini.Value(L"VersionData", L"Version");
    const auto build = ini.Value(L"VersionData", L"Build");
    if (!ini.HasSection(L"VersionData"))
        aFindings.Error(kManifest, "no [VersionData] section: the installer could not tell which version it offers");
    else if (!version || !IsVersionText(*version))
        aFindings.Error(kManifest, "[VersionData] has no readable Version (e.g. Version=5.10)");
    else if (!build || !IsWholeNumber(*build))
        aFindings.Error(kManifest, "[VersionData] has no readable Build (a whole number, e.g. Build=158)");
    else
        aCheck.OfferedVersion = WideToUtf8(*version) + "." + WideToUtf8(*build);

    const TManifest manifest = TManifest::Parse(aBytes);
    for (const std::wstring& name : aListed) {
        if (!ini.HasSection(name)) {
            aFindings.Warning(kManifest, "no section [" + WideToUtf8(name) + "] for a listed file: it is installed "
                                         "into the install folder under its own name");
            continue;
        }
        const TManifestEntry row = manifest.Entry(name);
        if (LeavesFolder(row.InstallPath))
            aFindings.Error(kManifest, "[" + WideToUtf8(name) + "] InstallPath=" + WideToUtf8(row.InstallPath) +
                                           " leaves the install folder");
        if (LeavesFolder(row.FName))
            aFindings.Error(kManifest,
                            "[" + WideToUtf8(name) + "] FName=" + WideToUtf8(row.FName) + " leaves the install folder");
    }
}

// Valid UTF-8 with at least one letter beyond ASCII: a 1251 reader would show it garbled.
bool LooksLikeUtf8Text(const std::string& aBytes)
{
    bool beyondAscii = false;
    for (std::size_t i = 0; i < aBytes.size();) {
        const auto lead = static_cast<unsigned char>(aBytes[i]);
        std::size_t length = 1;
        if (lead < 0x80) length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
        else return false;
        if (i + length > aBytes.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(aBytes[i + k]) & 0xC0) != 0x80) return false;
        beyondAscii = beyondAscii || length > 1;
        i += length;
    }
    return beyondAscii;
}

bool IsWindowsProgram(const std::string& aBytes)
{
    if (!StartsWith(aBytes, "MZ", 2) || aBytes.size() < 0x40) return false;
    const auto at = [&](std::size_t aOffset) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(aBytes[aOffset]));
    };
    const std::uint32_t peOffset = at(0x3C) | at(0x3D) << 8 | at(0x3E) << 16 | at(0x3F) << 24;
    return peOffset <= aBytes.size() - 4 && aBytes.compare(peOffset, 4, std::string("PE\0\0", 4)) == 0;
}

}  // namespace

bool TPayloadCheck::HasErrors() const
{
    return std::any_of(Findings.begin(), Findings.end(), [](const TPayloadFinding& f) { return f.Error; });
}

TPayloadCheck CheckPayloadFolder(const std::filesystem::path& aFolder)
{
    TPayloadCheck check;
    TFindings findings(check.Findings);
    const auto present = [&](const char* aFile) { return std::filesystem::is_regular_file(aFolder / aFile); };

    std::vector<std::wstring> listed;
    if (present(kFileList)) {
        if (const auto bytes = ReadWhole(aFolder / kFileList)) listed = ParseFileList(*bytes);
        if (listed.empty()) findings.Error(kFileList, "the file list names no file");
    }

    const struct {
        const char* File;
        std::vector<std::wstring> Needed;
    } archives[] = {
        {kProductArchive, [&] {
             std::vector<std::wstring> needed = listed;
             if (!HoldsName(needed, Product::ExeName)) needed.push_back(Product::ExeName);
             return needed;
         }()},
        {kEImzoArchive, {Product::EImzoSetupExe}},
        {kRemoteAssistantArchive, {Product::RemoteAssistantExe}},
    };
    for (const auto& archive : archives) {
        if (!present(archive.File)) continue;
        const TArchiveContents contents = ReadArchive(aFolder / archive.File, archive.File, findings);
        TPayloadFileSummary summary{archive.File, std::filesystem::file_size(aFolder / archive.File), std::nullopt};
        if (contents.Opened) {
            summary.ArchiveFiles = contents.Files;
            for (const std::wstring& name : archive.Needed)
                if (!HoldsName(contents.TopLevelNames, name))
                    findings.Error(archive.File, "holds no " + Quoted(name) + " at its top level" +
                                                     (archive.File == std::string(kProductArchive) &&
                                                              !EqualIgnoringCase(name, Product::ExeName)
                                                          ? std::string(" (named by ") + kFileList + ")"
                                                          : std::string()));
        }
        check.Files.push_back(summary);
    }

    if (present(kManifest))
        if (const auto bytes = ReadWhole(aFolder / kManifest)) CheckManifest(*bytes, listed, check, findings);

    if (present(kChangeLog))
        if (const auto bytes = ReadWhole(aFolder / kChangeLog); bytes && LooksLikeUtf8Text(*bytes))
            findings.Warning(kChangeLog, "the change log is UTF-8 text; the What's-new page reads code page 1251 and "
                                         "would show it garbled (save it as Windows-1251)");

    for (const char* program : kWindowsPrograms) {
        if (!present(program)) continue;
        const auto bytes = ReadWhole(aFolder / program);
        if (!bytes || !IsWindowsProgram(*bytes)) findings.Error(program, "not a Windows executable");
    }

    for (const char* other : {kManifest, kFileList, kChangeLog, "UNRAR.1049", "RAR.1049"})
        if (present(other)) check.Files.push_back({other, std::filesystem::file_size(aFolder / other), std::nullopt});
    return check;
}

std::string FormatFindings(const TPayloadCheck& aCheck)
{
    std::ostringstream text;
    for (const TPayloadFinding& finding : aCheck.Findings)
        text << finding.File << ": " << (finding.Error ? "error: " : "warning: ") << finding.Text << "\n";
    return text.str();
}
