#pragma once
#include "engine/PayloadChecksums.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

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

// A payload does not hold the bytes the packer recorded for it, or the
// installer carries no record of them (made by an older packer): the
// installer is damaged and writes nothing.
class EPayloadDamaged : public std::runtime_error {
public:
    explicit EPayloadDamaged(const std::wstring& aName);
};

// The payload the installer carries: raw-data resources of an executable
// module, asked for by name without regard to letter case. Where a name exists
// in the product's language and another, the product's variant is returned.
class TPayloadStore {
public:
    // aModule: the module holding the resources, loaded from aModuleFile; the
    // running program by default.
    explicit TPayloadStore(HMODULE aModule = nullptr, std::wstring aModuleFile = {});
    // Stops a check started by CheckInBackground and waits for it.
    ~TPayloadStore();
    TPayloadStore(const TPayloadStore&) = delete;
    TPayloadStore& operator=(const TPayloadStore&) = delete;

    struct TPayload {
        const void* Data;
        uint32_t Size;
        std::optional<uint64_t> FileOffset;  // where the module's file holds the bytes
    };
    std::optional<TPayload> Find(const std::wstring& aName) const;

    // Checks the payload aName against the checksum the packer recorded,
    // streamed from the module's file (else the mapped image) on a worker
    // thread while window messages run here; a payload checked once is not
    // checked again. Raises EPayloadDamaged; a name the store does not have is
    // left to the write that asks for it.
    void Verify(const std::wstring& aName) const;
    // The same for several payloads at once, all hashed on one worker thread
    // while this thread runs window messages; the first damaged one is raised.
    void Verify(const std::vector<std::wstring>& aNames) const;
    // Starts the check of the payloads aNames on worker threads and returns at
    // once, so that it runs while the user reads the wizard's pages; a later
    // Verify of these names only waits for its outcome (and checks again what it
    // found damaged, which raises then). One such check per store; nothing
    // touches windows or the verified set meanwhile. A checksum table that
    // lacks a name, or gives another size, starts nothing: Verify raises.
    void CheckInBackground(const std::vector<std::wstring>& aNames) const;
    // True when Verify(aNames) would return at once: every name that the
    // store has was found intact (by a finished background check too).
    bool Verified(const std::vector<std::wstring>& aNames) const;
    // True when the open file aFile (read access) holds exactly the payload
    // aName as the packer recorded it. Raises as Verify.
    bool FileHoldsPayload(HANDLE aFile, const std::wstring& aName) const;

    // Writes the payload aName to the file aPath, replacing a file of that name,
    // once Verify has passed it.
    // The bytes are streamed from the module's file through mapped views, so
    // a payload of hundreds of megabytes is never held in memory (writing from
    // the mapped image would bring every page of it into the working set); where
    // the file cannot be read, from the mapped image in one write. The write
    // runs on a worker thread while window messages run here. Raises EPayloadError:
    // "Resource <name> not found", "Cannot create file "<path>". <reason>", or
    // "Stream write error" (the partial file is removed).
    void ExtractResourceToFile(const std::wstring& aName, const std::wstring& aPath) const;

    // Makes the file aPath hold the payload aName with the outcome of
    // ExtractResourceToFile, but leaves a file there alone when it already holds
    // exactly the payload's bytes and a new write could replace it (not
    // read-only, not open elsewhere): the product archive written by the
    // staging is then not written a second time. Raises as ExtractResourceToFile.
    void EnsureResourceFile(const std::wstring& aName, const std::wstring& aPath) const;

    // One stretch of a payload with the digest recorded for it (the check's own detail).
    struct TStretch;

private:
    HMODULE fModule;
    std::wstring fModuleFile;
    // The recorded row of aName; raises EPayloadDamaged when there is none.
    const TPayloadChecksum& RecordedChecksum(const std::wstring& aName) const;

    // The stretches of aNames not checked yet; raises EPayloadDamaged for a
    // name without a recorded row or of another size than recorded.
    std::vector<TStretch> StretchesToCheck(const std::vector<std::wstring>& aNames) const;
    // The background check, once it has ended (aWaiting: waited for, window
    // messages running meanwhile when it is long): its intact names join the
    // verified set.
    void CollectBackgroundCheck(bool aWaiting) const;

    mutable std::optional<std::vector<TPayloadChecksum>> fChecksums;
    mutable std::set<std::wstring> fVerified;  // names in folded letter case
    struct TBackgroundCheck;
    mutable std::shared_ptr<TBackgroundCheck> fBackground;
};
