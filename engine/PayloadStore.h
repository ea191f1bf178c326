#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// A payload could not be written out: a missing resource, a target file that
// cannot be created, a short write. The message is the user's, the code the
// platform's (0 for a missing resource).
class EPayloadError : public std::runtime_error {
public:
    EPayloadError(const std::wstring& aMessage, uint32_t aErrorCode);
    uint32_t ErrorCode() const { return fErrorCode; }

private:
    uint32_t fErrorCode;
};

// The payload the installer carries: raw-data resources of an executable
// module, asked for by name without regard to letter case. Where a name exists
// in the product's language and another, the product's variant is returned.
class TPayloadStore {
public:
    // aModule: the module holding the resources, loaded from aModuleFile; the
    // running program by default.
    explicit TPayloadStore(HMODULE aModule = nullptr, std::wstring aModuleFile = {});

    struct TPayload {
        const void* Data;
        uint32_t Size;
        std::optional<uint64_t> FileOffset;  // where the module's file holds the bytes
    };
    std::optional<TPayload> Find(const std::wstring& aName) const;

    // Writes the payload aName to the file aPath, replacing a file of that name.
    // The bytes are streamed from the module's file through a small buffer, so
    // a payload of hundreds of megabytes is never held in memory (writing from
    // the mapped image would bring every page of it into the working set); where
    // the file cannot be read, from the mapped image in one write. Raises EPayloadError:
    // "Resource <name> not found", "Cannot create file "<path>". <reason>", or
    // "Stream write error" (the partial file is removed).
    void ExtractResourceToFile(const std::wstring& aName, const std::wstring& aPath) const;

private:
    HMODULE fModule;
    std::wstring fModuleFile;
};
