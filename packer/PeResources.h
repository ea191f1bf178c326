#pragma once
// Adds raw-data resources to a Windows executable without a compiler: the
// stub's own resources and the new ones go into a new resource section at the
// end of the image, and the image's resource directory points there. Payload
// files are streamed into the output, never held in memory.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// A path as UTF-8 text, for messages.
inline std::string Utf8Path(const std::filesystem::path& aPath)
{
    const auto text = aPath.u8string();
    return std::string(text.begin(), text.end());
}

class EPackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A resource type or name: a number or a text (stored in upper case).
struct TResourceId {
    bool IsName = false;
    uint16_t Number = 0;
    std::u16string Name;
    bool operator==(const TResourceId& aOther) const
    {
        return IsName == aOther.IsName && (IsName ? Name == aOther.Name : Number == aOther.Number);
    }
};

struct TResourceEntry {
    TResourceId Type;
    TResourceId Name;
    uint16_t Language = 0;
    uint32_t CodePage = 0;
    // The bytes themselves (resources taken over from the stub), or a file whose
    // content is copied into the output as it is written.
    std::variant<std::string, std::filesystem::path> Content;
    uint32_t Size = 0;
    // The content's SHA-256 when known: entries with equal digests and sizes
    // share one copy of the bytes in the output.
    std::string Digest;
};

// The stub's headers and resources, read from its file.
class TPeImage {
public:
    static TPeImage Load(const std::filesystem::path& aStub);
    const std::vector<TResourceEntry>& Resources() const { return fResources; }

    // Writes the stub with aResources as its resource directory to aOutput.
    void WriteWithResources(std::vector<TResourceEntry> aResources, const std::filesystem::path& aOutput) const;

private:
    std::string fFile;  // the whole stub (a few megabytes at most)
    uint32_t fPeOffset = 0;
    uint32_t fSectionTable = 0;
    uint16_t fSectionCount = 0;
    uint32_t fOptionalHeader = 0;
    std::vector<TResourceEntry> fResources;
};
