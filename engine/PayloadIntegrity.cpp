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
    struct TCheck {
        std::wstring Name;
        TPayload Payload;
        const TPayloadChecksum* Expected;
        std::optional<TSha256::TDigest> Digest;
    };
    std::vector<TCheck> checks;
    for (const std::wstring& name : aNames) {
        if (fVerified.count(FoldedName(name)) != 0) continue;
        const auto payload = Find(name);
        if (!payload) continue;  // reported as missing by the write that asks for it
        const TPayloadChecksum& expected = RecordedChecksum(name);
        if (expected.Size != payload->Size) throw EPayloadDamaged(name);
        checks.push_back(TCheck{name, *payload, &expected, std::nullopt});
    }
    if (checks.empty()) return;

    const auto hash = [this](TCheck& aCheck) {
        if (aCheck.Payload.FileOffset && !fModuleFile.empty())
            aCheck.Digest = FileRangeDigest(fModuleFile, *aCheck.Payload.FileOffset, aCheck.Payload.Size);
        if (!aCheck.Digest) aCheck.Digest = TSha256::Of(aCheck.Payload.Data, aCheck.Payload.Size);
    };
    // The largest payload on one thread, the others meanwhile on a second: the
    // product's archive and E-Imzo's take as long as the product's alone.
    std::vector<TCheck*> bySize;
    for (TCheck& check : checks) bySize.push_back(&check);
    std::sort(bySize.begin(), bySize.end(),
              [](const TCheck* aLeft, const TCheck* aRight) { return aLeft->Payload.Size > aRight->Payload.Size; });
    uint64_t bytes = 0;
    for (const TCheck& check : checks) bytes += check.Payload.Size;
    RunPumpingMessages(bytes, [&bySize, &hash, bytes] {
        const auto hashOthers = [&bySize, &hash] {
            for (size_t i = 1; i < bySize.size(); ++i) hash(*bySize[i]);
        };
        TWorkerThread others;
        const bool apart = bySize.size() > 1 && bytes >= LongWorkBytes &&
                           others.Start([&](const TWorkerThread::TCancelSignal&) { hashOthers(); });
        hash(*bySize.front());
        if (apart) others.Join();
        else hashOthers();
    });
    for (const TCheck& check : checks) {
        if (*check.Digest != check.Expected->Digest) throw EPayloadDamaged(check.Name);
        fVerified.insert(FoldedName(check.Name));
    }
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
