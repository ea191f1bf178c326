// The payload store's check of each payload against the checksums that the
// packer recorded, before any payload is written out.
#include "engine/PayloadStore.h"

#include "engine/ProductFacts.h"
#include "engine/TextCase.h"
#include "platform/FileWindows.h"
#include "platform/PumpedWork.h"
#include "platform/WorkerThread.h"
#include "platform/TextConv.h"

#include <algorithm>
#include <atomic>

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
    while (windows.Next(data, size)) hash.Add(data, size);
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
    Verify(std::vector<std::wstring>{aName});
}

void TPayloadStore::Verify(const std::vector<std::wstring>& aNames) const
{
    // One stretch of a payload and the digest recorded for it: the whole of a
    // small payload, or one piece of a large one.
    struct TStretch {
        const std::wstring* Name;
        TPayload Payload;
        uint32_t Offset;
        uint32_t Size;
        const TSha256::TDigest* Expected;
        bool Intact = false;
    };
    std::vector<TStretch> stretches;
    for (const std::wstring& name : aNames) {
        if (fVerified.count(FoldedName(name)) != 0) continue;
        const auto payload = Find(name);
        if (!payload) continue;  // reported as missing by the write that asks for it
        const TPayloadChecksum& expected = RecordedChecksum(name);
        if (expected.Size != payload->Size) throw EPayloadDamaged(name);
        if (expected.Pieces.empty()) {
            stretches.push_back(TStretch{&name, *payload, 0, payload->Size, &expected.Digest});
            continue;
        }
        for (size_t piece = 0; piece < expected.Pieces.size(); ++piece) {
            const uint32_t offset = static_cast<uint32_t>(piece) * PayloadPieceBytes;
            const uint32_t size = std::min(PayloadPieceBytes, payload->Size - offset);
            stretches.push_back(TStretch{&name, *payload, offset, size, &expected.Pieces[piece]});
        }
    }
    if (stretches.empty()) return;

    const auto check = [this](TStretch& aStretch) {
        std::optional<TSha256::TDigest> digest;
        if (aStretch.Payload.FileOffset && !fModuleFile.empty())
            digest = FileRangeDigest(fModuleFile, *aStretch.Payload.FileOffset + aStretch.Offset, aStretch.Size);
        if (!digest)
            digest = TSha256::Of(static_cast<const uint8_t*>(aStretch.Payload.Data) + aStretch.Offset, aStretch.Size);
        aStretch.Intact = *digest == *aStretch.Expected;
    };
    // Two threads take the stretches in turn, the largest first, so that the
    // product's archive is hashed by both at once.
    std::sort(stretches.begin(), stretches.end(),
              [](const TStretch& aLeft, const TStretch& aRight) { return aLeft.Size > aRight.Size; });
    uint64_t bytes = 0;
    for (const TStretch& stretch : stretches) bytes += stretch.Size;
    RunPumpingMessages(bytes, [&stretches, &check, bytes] {
        std::atomic<size_t> next{0};
        const auto checkInTurn = [&stretches, &check, &next] {
            for (size_t i = next++; i < stretches.size(); i = next++) check(stretches[i]);
        };
        TWorkerThread second;
        const bool together = stretches.size() > 1 && bytes >= LongWorkBytes &&
                              second.Start([&](const TWorkerThread::TCancelSignal&) { checkInTurn(); });
        checkInTurn();
        if (together) second.Join();
    });
    for (const TStretch& stretch : stretches)
        if (!stretch.Intact) throw EPayloadDamaged(*stretch.Name);
    for (const TStretch& stretch : stretches) fVerified.insert(FoldedName(*stretch.Name));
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
    std::optional<TSha256::TDigest> digest;
    RunPumpingMessages(expected.Size, [&] { digest = FileRangeDigest(aFile, 0, expected.Size); });
    return digest && *digest == expected.Digest;
}
