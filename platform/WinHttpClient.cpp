#include "platform/WinHttpClient.h"

#include "platform/TextConv.h"
#include "platform/TextTrim.h"
#include "platform/OwnedHandle.h"
#include "platform/WinError.h"

#include <windows.h>
#include <wincrypt.h>
#include <winhttp.h>

#include <algorithm>
#include <cwctype>

namespace {
struct TInternetHandleTraits {
    static HINTERNET Empty() { return nullptr; }
    static void Free(HINTERNET aHandle) { WinHttpCloseHandle(aHandle); }
};
using TInternetHandle = TOwnedHandle<HINTERNET, TInternetHandleTraits>;

// Large reads keep the per-call cost of WinHTTP small on fast local links.
constexpr DWORD kReadBufferSize = 256 * 1024;

[[noreturn]] void RaiseLastError(const wchar_t* aCall)
{
    throw EWinHttpError(aCall, GetLastError());
}

std::wstring WinHttpMessage(uint32_t aErrorCode)
{
    // WinHTTP's codes (12001-12187) have their texts in winhttp.dll, not in the system table.
    if (HMODULE module = GetModuleHandleW(L"winhttp.dll")) {
        wchar_t* buffer = nullptr;
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, module,
            aErrorCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        std::wstring text;
        if (length != 0 && buffer != nullptr) text.assign(buffer, length);
        if (buffer != nullptr) LocalFree(buffer);
        while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
            text.pop_back();
        if (!text.empty()) return text;
    }
    return SystemErrorMessage(aErrorCode);
}

bool EqualsIgnoringCase(const std::wstring& aLeft, const std::wstring& aRight)
{
    if (aLeft.size() != aRight.size()) return false;
    for (size_t i = 0; i < aLeft.size(); ++i)
        if (std::towlower(aLeft[i]) != std::towlower(aRight[i])) return false;
    return true;
}

std::wstring QueryText(HINTERNET aRequest, DWORD aInfoLevel)
{
    DWORD size = 0;
    WinHttpQueryHeaders(aRequest, aInfoLevel, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(aRequest, aInfoLevel, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                             WINHTTP_NO_HEADER_INDEX))
        return {};
    text.resize(size / sizeof(wchar_t));
    return text;
}

THttpResponse ReadResponse(HINTERNET aRequest)
{
    THttpResponse response;
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!WinHttpQueryHeaders(aRequest, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
        RaiseLastError(L"WinHttpQueryHeaders");
    response.StatusCode = static_cast<int32_t>(status);
    response.StatusText = QueryText(aRequest, WINHTTP_QUERY_STATUS_TEXT);
    // The raw block is the status line, then one "Name: value" per line.
    const std::wstring raw = QueryText(aRequest, WINHTTP_QUERY_RAW_HEADERS_CRLF);
    size_t start = raw.find(L"\r\n");
    while (start != std::wstring::npos) {
        start += 2;
        const size_t end = raw.find(L"\r\n", start);
        const std::wstring line = raw.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        const size_t colon = line.find(L':');
        if (colon != std::wstring::npos && colon > 0)
            response.Headers.emplace_back(Trimmed(line.substr(0, colon), TBlanks::SpacesAndTabs),
                                          Trimmed(line.substr(colon + 1), TBlanks::SpacesAndTabs));
        start = end;
    }
    return response;
}

// "Basic " and the Base64 text of "user:password" in UTF-8.
std::wstring BasicCredentials(const std::wstring& aUserName, const std::wstring& aPassword)
{
    const std::string pair = WideToUtf8(aUserName + L":" + aPassword);
    const auto* bytes = reinterpret_cast<const BYTE*>(pair.data());
    const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    DWORD length = 0;
    if (!CryptBinaryToStringW(bytes, static_cast<DWORD>(pair.size()), flags, nullptr, &length))
        RaiseLastError(L"CryptBinaryToStringW");
    std::wstring text(length, L'\0');
    if (!CryptBinaryToStringW(bytes, static_cast<DWORD>(pair.size()), flags, text.data(), &length))
        RaiseLastError(L"CryptBinaryToStringW");
    text.resize(length);
    while (!text.empty() && (text.back() == L'\0' || text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
    return L"Basic " + text;
}

// "http://proxy" and port 3128 give "proxy:3128", the form WinHTTP expects.
std::wstring ProxyServerText(const TProxySettings& aProxy)
{
    std::wstring host = aProxy.Host;
    const size_t scheme = host.find(L"://");
    if (scheme != std::wstring::npos) host.erase(0, scheme + 3);
    while (!host.empty() && host.back() == L'/') host.pop_back();
    return aProxy.Port > 0 ? host + L":" + std::to_wstring(aProxy.Port) : host;
}
}  // namespace

std::wstring THttpResponse::Header(const std::wstring& aName) const
{
    for (const auto& [name, value] : Headers)
        if (EqualsIgnoringCase(name, aName)) return value;
    return {};
}

int64_t THttpResponse::ContentLength() const
{
    const std::wstring text = Header(L"Content-Length");
    if (text.empty() || text.size() > 18) return -1;
    int64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return -1;
        value = value * 10 + (c - L'0');
    }
    return value;
}

EWinHttpError::EWinHttpError(const std::wstring& aCall, uint32_t aErrorCode)
    : std::runtime_error(WideToUtf8(aCall + L": " + WinHttpMessage(aErrorCode) + L" (" +
                                    std::to_wstring(aErrorCode) + L")")),
      fErrorCode(aErrorCode)
{
}

struct TWinHttpClient::TSession {
    TInternetHandle handle;
};

TWinHttpClient::TWinHttpClient() : fSession(std::make_unique<TSession>()) {}

TWinHttpClient::~TWinHttpClient() = default;

void TWinHttpClient::SetProxySettings(const TProxySettings& aProxy)
{
    fProxy = aProxy;
    // The proxy belongs to the session, which the next request opens anew.
    fSession->handle.Reset();
}

THttpResponse TWinHttpClient::Head(const std::wstring& aUrl)
{
    return Send(L"HEAD", aUrl, {}, nullptr);
}

THttpResponse TWinHttpClient::Get(const std::wstring& aUrl, THttpBodySink& aSink, const std::wstring& aRange,
                                  const std::wstring& aIfRange)
{
    std::wstring headers;
    if (!aRange.empty()) headers += L"Range: " + aRange + L"\r\n";
    if (!aRange.empty() && !aIfRange.empty()) headers += L"If-Range: " + aIfRange + L"\r\n";
    return Send(L"GET", aUrl, headers, &aSink);
}

THttpResponse TWinHttpClient::Send(const wchar_t* aVerb, const std::wstring& aUrl, const std::wstring& aHeaders,
                                   THttpBodySink* aSink)
{
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength =
        static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(aUrl.c_str(), static_cast<DWORD>(aUrl.size()), 0, &parts)) RaiseLastError(L"WinHttpCrackUrl");
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";
    const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;

    if (!fSession->handle) {
        const std::wstring proxyServer = ProxyServerText(fProxy);
        fSession->handle.Reset(
            fProxy.Host.empty()
                ? WinHttpOpen(L"Harvex-Updater/1.0", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0)
                : WinHttpOpen(L"Harvex-Updater/1.0", WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxyServer.c_str(),
                              WINHTTP_NO_PROXY_BYPASS, 0));
        if (!fSession->handle) RaiseLastError(L"WinHttpOpen");
    }

    if (!WinHttpSetTimeouts(fSession->handle.Get(), 0, fConnectionTimeout, fResponseTimeout, fResponseTimeout))
        RaiseLastError(L"WinHttpSetTimeouts");
    TInternetHandle connection(WinHttpConnect(fSession->handle.Get(), host.c_str(), parts.nPort, 0));
    if (!connection) RaiseLastError(L"WinHttpConnect");
    const auto openRequest = [&] {
        TInternetHandle request(WinHttpOpenRequest(connection.Get(), aVerb, path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                                   WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0));
        if (!request) RaiseLastError(L"WinHttpOpenRequest");
        if (!WinHttpSetTimeouts(request.Get(), 0, fConnectionTimeout, fResponseTimeout, fResponseTimeout))
            RaiseLastError(L"WinHttpSetTimeouts");
        return request;
    };
    TInternetHandle request = openRequest();

    bool proxyCredentialsSent = false;
    THttpResponse response;
    for (;;) {
        if (!WinHttpSendRequest(request.Get(), aHeaders.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : aHeaders.c_str(),
                                aHeaders.empty() ? 0 : static_cast<DWORD>(-1), WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
            const DWORD error = GetLastError();
            // Some WinHTTPs (Wine) do not hand back a proxy's 407 to the tunnel of an
            // HTTPS request (CONNECT) but go on to the TLS handshake, which fails. They
            // build the CONNECT from the request's own headers, so the user name of the
            // settings goes there once, on a request of its own (the failed one cannot
            // be sent again); a proxy that still refuses leaves this error.
            if (error != ERROR_WINHTTP_SECURE_CHANNEL_ERROR || !secure || fProxy.Host.empty() ||
                fProxy.UserName.empty() || proxyCredentialsSent)
                throw EWinHttpError(L"WinHttpSendRequest", error);
            request = openRequest();
            const std::wstring header = L"Proxy-Authorization: " + BasicCredentials(fProxy.UserName, fProxy.Password);
            if (!WinHttpAddRequestHeaders(request.Get(), header.c_str(), static_cast<DWORD>(-1),
                                          WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE))
                RaiseLastError(L"WinHttpAddRequestHeaders");
            proxyCredentialsSent = true;
            continue;
        }
        if (!WinHttpReceiveResponse(request.Get(), nullptr)) RaiseLastError(L"WinHttpReceiveResponse");
        response = ReadResponse(request.Get());
        // A proxy that wants a password answers 407 first; the user name of the
        // settings then goes with the same request once.
        if (response.StatusCode != HTTP_STATUS_PROXY_AUTH_REQ || fProxy.UserName.empty() || proxyCredentialsSent)
            break;
        if (!WinHttpSetCredentials(request.Get(), WINHTTP_AUTH_TARGET_PROXY, WINHTTP_AUTH_SCHEME_BASIC,
                                   fProxy.UserName.c_str(), fProxy.Password.c_str(), nullptr))
            RaiseLastError(L"WinHttpSetCredentials");
        proxyCredentialsSent = true;
    }
    if (aSink == nullptr || !aSink->Open(response)) return response;

    bool abort = false;
    int64_t readCount = 0;
    const int64_t contentLength = response.ContentLength();
    if (fOnDataReceived) fOnDataReceived(contentLength, readCount, abort);
    // WinHTTP hands out what it has buffered, a few KiB at a time; those pieces are
    // gathered into one chunk (for at most a tenth of a second, so that progress and
    // cancelling stay prompt on slow lines) before the sink and the handler see them.
    // A failure in the middle of a chunk still hands on what had arrived.
    std::vector<char> buffer(kReadBufferSize);
    bool ended = false;
    while (!abort && !ended) {
        DWORD filled = 0;
        uint32_t failure = 0;
        const wchar_t* failedCall = nullptr;
        const DWORD gatheringSince = GetTickCount();
        while (filled < kReadBufferSize - kReadBufferSize / 4 && GetTickCount() - gatheringSince < 100) {
            DWORD available = 0;
            if (!WinHttpQueryDataAvailable(request.Get(), &available)) {
                failure = GetLastError();
                failedCall = L"WinHttpQueryDataAvailable";
                break;
            }
            if (available == 0) {
                ended = true;
                break;
            }
            DWORD read = 0;
            if (!WinHttpReadData(request.Get(), buffer.data() + filled, std::min(available, kReadBufferSize - filled),
                                 &read)) {
                failure = GetLastError();
                failedCall = L"WinHttpReadData";
                break;
            }
            if (read == 0) {
                ended = true;
                break;
            }
            filled += read;
        }
        if (filled > 0) {
            aSink->Write(buffer.data(), filled);
            readCount += filled;
            if (fOnDataReceived) fOnDataReceived(contentLength, readCount, abort);
        }
        if (failedCall != nullptr) throw EWinHttpError(failedCall, failure);
    }
    return response;
}
