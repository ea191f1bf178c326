// The payload store's check of each payload against the checksums that the
// packer recorded, before any payload is written out.
#include "engine/PayloadStore.h"

#include "engine/ProductFacts.h"
#include "engine/TextCase.h"
#include "platform/FileWindows.h"
#include "platform/MessagePump.h"
#include "platform/PumpedWork.h"
#include "platform/WorkerThread.h"
#include "platform/TextConv.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <set>

namespace {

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

// One stretch of a payload and the digest recorded for it: the whole of a small
// payload, or one piece of a large one. It holds copies of what its check
// reads, so a worker thread needs nothing of the store's own state.
struct TPayloadStore::TStretch {
    std::wstring Name;
    TPayload Payload;
    uint32_t Offset;
    uint32_t Size;
    TSha256::TDigest Expected;
    bool Intact = false;
};

// A check of some payloads running on worker threads while the user reads the wizard.
struct TPayloadStore::TBackgroundCheck {
    std::vector<TStretch> Stretches;  // written by the workers, read once they have ended
    TWorkerThread Worker;             // last: stopped and waited for before the stretches go
};

namespace {

void CheckStretch(TPayloadStore::TStretch& aStretch, const std::wstring& aModuleFile)
{
    std::optional<TSha256::TDigest> digest;
    if (aStretch.Payload.FileOffset && !aModuleFile.empty())
        digest = FileRangeDigest(aModuleFile, *aStretch.Payload.FileOffset + aStretch.Offset, aStretch.Size);
    if (!digest) digest = TSha256::Of(static_cast<const uint8_t*>(aStretch.Payload.Data) + aStretch.Offset, aStretch.Size);
    aStretch.Intact = *digest == aStretch.Expected;
}

uint64_t TotalBytes(const std::vector<TPayloadStore::TStretch>& aStretches)
{
    uint64_t bytes = 0;
    for (const TPayloadStore::TStretch& stretch : aStretches) bytes += stretch.Size;
    return bytes;
}

// Two threads take the stretches in turn, the largest first, so that the
// product's archive is hashed by both at once. Once aCancelled says so, no
// further stretch is begun (those left stay unchecked, not intact).
void CheckStretches(std::vector<TPayloadStore::TStretch>& aStretches, const std::wstring& aModuleFile,
                    const std::function<bool()>& aCancelled)
{
    std::sort(aStretches.begin(), aStretches.end(),
              [](const TPayloadStore::TStretch& aLeft, const TPayloadStore::TStretch& aRight) {
                  return aLeft.Size > aRight.Size;
              });
    std::atomic<size_t> next{0};
    const auto checkInTurn = [&] {
        for (size_t i = next++; i < aStretches.size() && !aCancelled(); i = next++) CheckStretch(aStretches[i], aModuleFile);
    };
    TWorkerThread second;
    const bool together = aStretches.size() > 1 && TotalBytes(aStretches) >= LongWorkBytes &&
                          second.Start([&](const TWorkerThread::TCancelSignal&) { checkInTurn(); });
    checkInTurn();
    if (together) second.Join();
}

}  // namespace

TPayloadStore::~TPayloadStore() = default;

std::vector<TPayloadStore::TStretch> TPayloadStore::StretchesToCheck(const std::vector<std::wstring>& aNames) const
{
    std::vector<TStretch> stretches;
    for (const std::wstring& name : aNames) {
        if (fVerified.count(FoldedText(name)) != 0) continue;
        const auto payload = Find(name);
        if (!payload) continue;  // reported as missing by the write that asks for it
        const TPayloadChecksum& expected = RecordedChecksum(name);
        if (expected.Size != payload->Size) throw EPayloadDamaged(name);
        if (expected.Pieces.empty()) {
            stretches.push_back(TStretch{name, *payload, 0, payload->Size, expected.Digest});
            continue;
        }
        for (size_t piece = 0; piece < expected.Pieces.size(); ++piece) {
            const uint32_t offset = static_cast<uint32_t>(piece) * PayloadPieceBytes;
            const uint32_t size = std::min(PayloadPieceBytes, payload->Size - offset);
            stretches.push_back(TStretch{name, *payload, offset, size, expected.Pieces[piece]});
        }
    }
    return stretches;
}

void TPayloadStore::Verify(const std::vector<std::wstring>& aNames) const
{
    if (fBackground) {
        const auto& started = fBackground->Stretches;
        const bool awaited = std::any_of(started.begin(), started.end(), [&](const TStretch& aStretch) {
            return std::any_of(aNames.begin(), aNames.end(),
                               [&](const std::wstring& aName) { return FoldedText(aName) == FoldedText(aStretch.Name); });
        });
        if (awaited) CollectBackgroundCheck(true);
    }
    std::vector<TStretch> stretches = StretchesToCheck(aNames);
    if (stretches.empty()) return;
    RunPumpingMessages(TotalBytes(stretches), [&] { CheckStretches(stretches, fModuleFile, [] { return false; }); });
    for (const TStretch& stretch : stretches)
        if (!stretch.Intact) throw EPayloadDamaged(stretch.Name);
    for (const TStretch& stretch : stretches) fVerified.insert(FoldedText(stretch.Name));
}

void TPayloadStore::CheckInBackground(const std::vector<std::wstring>& aNames) const
{
    if (fBackground) return;
    auto check = std::make_shared<TBackgroundCheck>();
    try {
        check->Stretches = StretchesToCheck(aNames);
    } catch (const EPayloadDamaged&) {
        return;  // the checksum table itself is wrong: Verify says so when it is asked
    }
    if (check->Stretches.empty()) return;
    std::vector<TStretch>& stretches = check->Stretches;
    const bool started = check->Worker.Start([&stretches, file = fModuleFile](const TWorkerThread::TCancelSignal& aCancel) {
        CheckStretches(stretches, file, [&aCancel] { return aCancel.Requested(); });
    });
    if (started) fBackground = std::move(check);
}

void TPayloadStore::CollectBackgroundCheck(bool aWaiting) const
{
    // A copy: a nested call, from a message run during the wait, may collect it meanwhile.
    const std::shared_ptr<TBackgroundCheck> check = fBackground;
    if (!check) return;
    if (WaitForSingleObject(check->Worker.Handle(), 0) == WAIT_TIMEOUT) {
        if (!aWaiting) return;
        // As for work of its own (RunPumpingMessages): messages run only during a long wait.
        const std::atomic<bool> never{false};
        if (TotalBytes(check->Stretches) >= LongWorkBytes) WaitPumpingMessages(check->Worker.Handle(), never);
        else WaitForSingleObject(check->Worker.Handle(), INFINITE);
    }
    if (fBackground != check) return;
    fBackground.reset();
    // A name counts as checked when every one of its stretches was found intact;
    // any other is left to Verify, which checks it again and raises.
    std::set<std::wstring> damaged;
    for (const TStretch& stretch : check->Stretches)
        if (!stretch.Intact) damaged.insert(FoldedText(stretch.Name));
    for (const TStretch& stretch : check->Stretches)
        if (damaged.count(FoldedText(stretch.Name)) == 0) fVerified.insert(FoldedText(stretch.Name));
}

bool TPayloadStore::Verified(const std::vector<std::wstring>& aNames) const
{
    CollectBackgroundCheck(false);
    return std::all_of(aNames.begin(), aNames.end(),
                       [&](const std::wstring& aName) { return !Find(aName) || fVerified.count(FoldedText(aName)) != 0; });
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
