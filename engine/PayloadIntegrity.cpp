// The payload store's check of each payload against the checksums that the
// packer recorded, before any payload is written out.
#include "engine/PayloadStore.h"

#include "engine/ProductFacts.h"
#include "engine/TextCase.h"
#include "platform/FileWindows.h"
#include "platform/MessagePump.h"
#include "platform/TextConv.h"

namespace {

// One key per name, whatever its letter case.
std::wstring FoldedName(const std::wstring& aName)
{
    std::wstring folded;
    for (wchar_t c : aName) folded += FoldCase(c);
    return folded;
}

// The digest of aSize bytes of the open file from aOffset on, through mapped
// views; nothing when the file cannot be read there.
std::optional<TSha256::TDigest> FileRangeDigest(HANDLE aFile, uint64_t aOffset, uint32_t aSize)
{
    TFileWindows windows(aFile, aOffset, aSize);
    TSha256 hash;
    const void* data = nullptr;
    uint32_t size = 0;
    while (windows.Next(data, size)) {
        hash.Add(data, size);
        PumpPendingMessages();  // the window stays responsive during a large payload
    }
    if (windows.Error() != 0) return std::nullopt;
    return hash.Finish();
}

std::optional<TSha256::TDigest> FileRangeDigest(const std::wstring& aFile, uint64_t aOffset, uint32_t aSize)
{
    uint32_t error = 0;
    const TKernelHandle file = OpenForReading(aFile, FILE_SHARE_READ | FILE_SHARE_DELETE, error);
    if (!file) return std::nullopt;
    return FileRangeDigest(file.Get(), aOffset, aSize);
}

}  // namespace

EPayloadDamaged::EPayloadDamaged(const std::wstring& aName)
    : std::runtime_error("the payload " + WideToUtf8(aName) + " does not hold the bytes recorded for it")
{
}

void TPayloadStore::Verify(const std::wstring& aName) const
{
    const std::wstring name = FoldedName(aName);
    if (fVerified.count(name) != 0) return;
    const auto payload = Find(aName);
    if (!payload) return;  // reported as missing by the write that asks for it

    const TPayloadChecksum& expected = RecordedChecksum(aName);
    if (expected.Size != payload->Size) throw EPayloadDamaged(aName);

    std::optional<TSha256::TDigest> digest;
    if (payload->FileOffset && !fModuleFile.empty())
        digest = FileRangeDigest(fModuleFile, *payload->FileOffset, payload->Size);
    if (!digest) digest = TSha256::Of(payload->Data, payload->Size);
    if (*digest != expected.Digest) throw EPayloadDamaged(aName);
    fVerified.insert(name);
}

const TPayloadChecksum& TPayloadStore::RecordedChecksum(const std::wstring& aName) const
{
    if (!fChecksums) {
        const auto table = Find(Product::PayloadChecksums);
        const auto rows = table ? ParsePayloadChecksums(std::string(static_cast<const char*>(table->Data), table->Size))
                                : std::nullopt;
        if (!rows) throw EPayloadDamaged(aName);
        fChecksums = *rows;
    }
    const TPayloadChecksum* row = ChecksumFor(*fChecksums, aName, Product::ProductLanguage);
    if (row == nullptr) throw EPayloadDamaged(aName);
    return *row;
}

bool TPayloadStore::FileHoldsPayload(HANDLE aFile, const std::wstring& aName) const
{
    Verify(aName);
    const TPayloadChecksum& expected = RecordedChecksum(aName);
    if (OpenFileSize(aFile) != uint64_t(expected.Size)) return false;
    const auto digest = FileRangeDigest(aFile, 0, expected.Size);
    return digest && *digest == expected.Digest;
}
