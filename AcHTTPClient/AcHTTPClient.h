#pragma once
// Downloads one file over HTTP or HTTPS into a ".parts" file beside the
// destination, resumes from that file when the server accepts byte ranges and the
// file there is still the one the ".parts" file began with, and moves it into
// place once it holds the announced size.
#include "AcHTTPClient/HTTPClientException.h"
#include "platform/WinHttpClient.h"

#include <cstdint>
#include <functional>
#include <string>

// Progress of a download: the resume point, the whole size, the current response's
// length and bytes read (both counted from the resume point for a ranged request),
// the start tick and the current tick in milliseconds, and a flag the handler may
// set to stop the transfer.
using TAcHTTPProgress =
    std::function<void(TWinHttpClient* Sender, int64_t AStartPosition, int64_t AEndPosition,
                       int64_t AContentLength, int64_t AReadCount, int64_t ATimeStart, int64_t ATime, bool& Abort)>;

class TAcHTTPClient {
public:
    TAcHTTPClient();
    TAcHTTPClient(const TAcHTTPClient&) = delete;
    TAcHTTPClient& operator=(const TAcHTTPClient&) = delete;

    // True when the file is complete and in place; false when the transfer ended
    // short of the announced size (or no size was announced): the ".parts" file then
    // stays for the next call.
    bool Download(const std::wstring& ASrcUrl, const std::wstring& ADestFileName);

    TProxySettings ProxySettings() const { return FHTTPClient.ProxySettings(); }
    void SetProxySettings(const TProxySettings& aValue) { FHTTPClient.SetProxySettings(aValue); }
    const TAcHTTPProgress& OnProgress() const { return FOnProgress; }
    void SetOnProgress(TAcHTTPProgress aValue) { FOnProgress = std::move(aValue); }
    bool CancelDownload() const { return FCancelDownload; }
    void SetCancelDownload(bool aValue) { FCancelDownload = aValue; }

    // The positions of the current (or last) download; -1 until known.
    int64_t StartPosition() const { return FStartPosition; }
    int64_t EndPosition() const { return FEndPosition; }
    int64_t ContentLength() const { return FContentLength; }
    // The platform client, e.g. for other time-outs.
    TWinHttpClient& HTTPClient() { return FHTTPClient; }

    static constexpr int32_t kTimeoutMs = 30000;

    // The files a download of aDestFileName keeps between calls: the bytes so far,
    // and where they came from.
    static std::wstring PartialFileName(const std::wstring& aDestFileName) { return aDestFileName + L".parts"; }
    static std::wstring PartialOriginFileName(const std::wstring& aDestFileName)
    {
        return aDestFileName + L".parts.origin";
    }

private:
    void DataReceived(int64_t aContentLength, int64_t aReadCount, bool& aAbort);

    TAcHTTPProgress FOnProgress;
    TWinHttpClient FHTTPClient;
    uint32_t FTimeStart = 0;
    bool FCancelDownload = false;
    int64_t FStartPosition = -1;
    int64_t FEndPosition = -1;
    int64_t FContentLength = -1;
    class TPartialFileSink* fActiveSink = nullptr;  // during a GET only
};
