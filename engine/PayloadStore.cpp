#include "engine/PayloadStore.h"

#include "engine/ProductFacts.h"
#include "platform/Files.h"
#include "platform/PumpedWork.h"
#include "platform/Resources.h"
#include "platform/TextConv.h"
#include "platform/WinError.h"

EPayloadError::EPayloadError(const std::wstring& aMessage, uint32_t aErrorCode)
    : std::runtime_error(WideToUtf8(aMessage)), fErrorCode(aErrorCode)
{
}

TPayloadStore::TPayloadStore(HMODULE aModule, std::wstring aModuleFile)
    : fModule(aModule != nullptr ? aModule : GetModuleHandleW(nullptr)),
      fModuleFile(aModule == nullptr && aModuleFile.empty() ? ModuleFilePath(nullptr) : std::move(aModuleFile))
{
}

std::optional<TPayloadStore::TPayload> TPayloadStore::Find(const std::wstring& aName) const
{
    const auto bytes = FindDataResource(fModule, aName, Product::ProductLanguage);
    if (!bytes) return std::nullopt;
    return TPayload{bytes->Data, bytes->Size, bytes->FileOffset};
}

void TPayloadStore::ExtractResourceToFile(const std::wstring& aName, const std::wstring& aPath) const
{
    Verify(aName);
    DeleteFileAt(aPath);  // a file that stays is reported by the create below
    const auto payload = Find(aName);
    if (!payload) throw EPayloadError(L"Resource " + aName + L" not found", 0);
    TWriteResult written{TWriteResult::wrCannotRead, 0};
    RunPumpingMessages(payload->Size, [&] {
        if (payload->FileOffset && !fModuleFile.empty())
            written = CopyFileRange(fModuleFile, *payload->FileOffset, payload->Size, aPath);
        if (written.Outcome == TWriteResult::wrCannotRead) written = WriteWholeFile(aPath, payload->Data, payload->Size);
    });
    switch (written.Outcome) {
    case TWriteResult::wrWritten:
        return;
    case TWriteResult::wrCannotCreate:
        throw EPayloadError(L"Cannot create file \"" + aPath + L"\". " + SystemErrorMessage(written.ErrorCode),
                            written.ErrorCode);
    case TWriteResult::wrShortWrite:
    case TWriteResult::wrCannotRead:
        throw EPayloadError(L"Stream write error", written.ErrorCode);
    }
}

void TPayloadStore::EnsureResourceFile(const std::wstring& aName, const std::wstring& aPath) const
{
    Verify(aName);
    const auto payload = Find(aName);
    // Without the module's file the comparison would have to read the mapped
    // image, bringing all of it into the working set: write instead.
    bool holds = false;
    if (payload && payload->FileOffset && !fModuleFile.empty())
        RunPumpingMessages(payload->Size,
                           [&] { holds = FileHoldsRange(aPath, fModuleFile, *payload->FileOffset, payload->Size); });
    if (holds) return;
    ExtractResourceToFile(aName, aPath);
}
