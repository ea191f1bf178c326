#pragma once
// The platform's HTTP client (WinHTTP on Windows) with the few operations the
// download client needs. Nothing of WinHTTP shows in this header: callers see
// plain texts, numbers and two small interfaces.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A proxy as the settings file names it. An empty host means a direct connection.
struct TProxySettings {
    std::wstring Host;  // "http://" + server, or the server alone
    int32_t Port = 0;
    std::wstring Scheme;
    std::wstring UserName;
    std::wstring Password;
};

// What came back for one request: status line and headers. Owns no handle.
class THttpResponse {
public:
    int32_t StatusCode = 0;
    std::wstring StatusText;
    std::vector<std::pair<std::wstring, std::wstring>> Headers;

    // The first header of that name, compared without regard to case; empty when absent.
    std::wstring Header(const std::wstring& aName) const;
    // "Content-Length" as a number; -1 when absent or not a number.
    int64_t ContentLength() const;
};

// Where a GET puts its body. Open sees the status line and headers before any
// byte of the body and may refuse the body; Write then gets it chunk by chunk.
class THttpBodySink {
public:
    virtual ~THttpBodySink() = default;
    virtual bool Open(const THttpResponse& aResponse) = 0;
    virtual void Write(const char* aData, size_t aSize) = 0;
};

// (content length of this response, bytes read so far in this request, abort flag)
using THttpDataReceived = std::function<void(int64_t aContentLength, int64_t aReadCount, bool& aAbort)>;

// A WinHTTP call failed (no connection, time-out, certificate, name resolution):
// the call's error code and WinHTTP's own text for it.
class EWinHttpError : public std::runtime_error {
public:
    EWinHttpError(const std::wstring& aCall, uint32_t aErrorCode);
    uint32_t ErrorCode() const { return fErrorCode; }

private:
    uint32_t fErrorCode;
};

class TWinHttpClient {
public:
    TWinHttpClient();
    ~TWinHttpClient();
    TWinHttpClient(const TWinHttpClient&) = delete;
    TWinHttpClient& operator=(const TWinHttpClient&) = delete;

    void SetConnectionTimeout(int32_t aMilliseconds) { fConnectionTimeout = aMilliseconds; }
    void SetResponseTimeout(int32_t aMilliseconds) { fResponseTimeout = aMilliseconds; }
    int32_t ConnectionTimeout() const { return fConnectionTimeout; }
    int32_t ResponseTimeout() const { return fResponseTimeout; }

    const TProxySettings& ProxySettings() const { return fProxy; }
    void SetProxySettings(const TProxySettings& aProxy);

    // Called once before the first chunk of a GET body with 0 bytes read, then after
    // every chunk handed to the sink. An abort flag left true ends the reading; the
    // GET then returns normally.
    void SetOnDataReceived(THttpDataReceived aHandler) { fOnDataReceived = std::move(aHandler); }

    THttpResponse Head(const std::wstring& aUrl);
    // aRange is the value of a "Range" header, or empty for none; aIfRange the value
    // of an "If-Range" header sent with it. The body goes to aSink only when its
    // Open accepts the response.
    THttpResponse Get(const std::wstring& aUrl, THttpBodySink& aSink, const std::wstring& aRange = {},
                      const std::wstring& aIfRange = {});

private:
    class TRequest;
    THttpResponse Send(const wchar_t* aVerb, const std::wstring& aUrl, const std::wstring& aHeaders,
                       THttpBodySink* aSink);

    struct TSession;
    std::unique_ptr<TSession> fSession;
    int32_t fConnectionTimeout = 60000;
    int32_t fResponseTimeout = 30000;
    TProxySettings fProxy;
    THttpDataReceived fOnDataReceived;
};
