#include "AcHTTPClient/AcHTTPClient.h"

#include "AcHTTPClient/PartialFileSink.h"
#include "AcHTTPClient/PartialOrigin.h"
#include "platform/FileMove.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/TickCount.h"
#include "platform/WholeFile.h"
#include "platform/WinError.h"

#include <cwctype>
#include <optional>

namespace {
bool AcceptsRanges(const THttpResponse& aResponse)
{
    const std::wstring value = aResponse.Header(L"Accept-Ranges");
    const std::wstring bytes = L"bytes";
    if (value.size() != bytes.size()) return false;
    for (size_t i = 0; i < value.size(); ++i)
        if (std::towlower(value[i]) != bytes[i]) return false;
    return true;
}

std::optional<TPartialOrigin> ReadOrigin(const std::wstring& aFileName)
{
    const std::optional<std::string> text = ReadWholeFile(aFileName);
    if (!text) return std::nullopt;
    // A record that cannot be read vouches for nothing: the transfer starts over.
    std::optional<TPartialOrigin> origin = ParsePartialOrigin(*text);
    return origin ? origin : TPartialOrigin{};
}

THTTPClientException ServerError(const THttpResponse& aResponse)
{
    return THTTPClientException(
        L"Server error " + std::to_wstring(aResponse.StatusCode) + L": " + aResponse.StatusText,
        THTTPClientErrorCode::ecServerError);
}

bool IsSuccess(const THttpResponse& aResponse)
{
    return aResponse.StatusCode >= 200 && aResponse.StatusCode <= 299;
}
}  // namespace

TAcHTTPClient::TAcHTTPClient()
{
    FHTTPClient.SetConnectionTimeout(kTimeoutMs);
    FHTTPClient.SetResponseTimeout(kTimeoutMs);
    FHTTPClient.SetOnDataReceived(
        [this](int64_t aContentLength, int64_t aReadCount, bool& aAbort) { DataReceived(aContentLength, aReadCount, aAbort); });
}

bool TAcHTTPClient::Download(const std::wstring& ASrcUrl, const std::wstring& ADestFileName)
{
    FStartPosition = FEndPosition = FContentLength = -1;
    if (FileExists(ADestFileName))
        throw THTTPClientException(L"the file " + ADestFileName + L" already exists",
                                   THTTPClientErrorCode::ecFileAlreadyExist);
    FCancelDownload = false;
    FTimeStart = TickCountMs();
    const std::wstring partialName = PartialFileName(ADestFileName);
    const std::wstring originName = PartialOriginFileName(ADestFileName);

    const THttpResponse head = FHTTPClient.Head(ASrcUrl);
    if (!IsSuccess(head)) throw ServerError(head);
    const bool rangesAccepted = AcceptsRanges(head);
    FContentLength = head.ContentLength();

    std::optional<TPartialFileSink> sink(std::in_place, partialName, originName);
    // A partial file without a record of its origin (left by an older client) is
    // continued as before; one with a record only while that record vouches for it.
    const std::optional<TPartialOrigin> origin = ReadOrigin(originName);
    // Without ranges, for a partial file longer than the file itself (it cannot be a
    // piece of it) and for one begun from another file (another validator, or another
    // size where there was none), the transfer starts over; the sink drops the old
    // bytes only when the new body arrives.
    if (!rangesAccepted || (FContentLength > 0 && sink->Position() > FContentLength) ||
        (origin && !OriginAllowsResume(*origin, FContentLength,
                                       ResumeValidator(head.Header(L"ETag"), head.Header(L"Last-Modified")))))
        sink->File().Seek(0);
    FStartPosition = sink->Position();
    FEndPosition = FContentLength;

    if (FContentLength > 0 && FStartPosition < FContentLength) {
        fActiveSink = &*sink;
        struct TSinkReset {
            TPartialFileSink*& sink;
            ~TSinkReset() { sink = nullptr; }
        } sinkReset{fActiveSink};
        // An answer whose body cannot go into the file (a piece from another offset,
        // a 2xx without a whole file) is asked for once more from the start; a server
        // that answers so again is at fault.
        for (int attempt = 0;; ++attempt) {
            const int64_t from = sink->Position();
            const std::wstring range =
                from > 0 ? L"bytes=" + std::to_wstring(from) + L"-" + std::to_wstring(FEndPosition) : std::wstring();
            // With "If-Range" a server whose file has changed sends the whole new file.
            const std::wstring ifRange = from > 0 && origin ? origin->Validator : std::wstring();
            const THttpResponse get = FHTTPClient.Get(ASrcUrl, *sink, range, ifRange);
            if (!IsSuccess(get) || (!sink->Accepted() && attempt > 0)) throw ServerError(get);
            if (sink->Accepted()) break;
            sink->File().Seek(0);
        }
    }

    const int64_t size = sink->File().Size();
    if (size <= 0 || size != FContentLength) return false;
    sink.reset();
    if (const uint32_t error = MoveFileNoReplace(partialName, ADestFileName))
        throw THTTPClientException(
            L"RenameFile from " + partialName + L" to " + ADestFileName + L": " + SystemErrorMessage(error),
            THTTPClientErrorCode::ecRenamingError);
    // The record only served the partial file; a leftover would be rewritten by the next whole body anyway.
    DeleteFileAt(originName);
    return true;
}

void TAcHTTPClient::DataReceived(int64_t aContentLength, int64_t aReadCount, bool& aAbort)
{
    aAbort = FCancelDownload;
    // Before the first chunk the sink stands where the body starts: at 0 when a
    // whole body replaces the partial file although a range was asked for.
    if (aReadCount == 0 && fActiveSink != nullptr) FStartPosition = fActiveSink->Position();
    if (FOnProgress)
        FOnProgress(&FHTTPClient, FStartPosition, FEndPosition, aContentLength, aReadCount, FTimeStart,
                    static_cast<int64_t>(TickCountMs()), aAbort);
}
