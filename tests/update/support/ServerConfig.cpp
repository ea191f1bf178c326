#include "ServerConfig.h"

#include "platform/WinHttpClient.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace update_test {
namespace {
constexpr const wchar_t* kSyncPath = L"/.log-sync";
constexpr const char* kSyncPathUtf8 = "/.log-sync";

std::wstring IniText(const wchar_t* aKey)
{
    wchar_t buffer[1024] = {};
    const wchar_t* file = _wgetenv(L"UPDATE_SERVERS_INI");
    if (file == nullptr) return {};
    GetPrivateProfileStringW(L"Servers", aKey, L"", buffer, 1024, file);
    return buffer;
}

TServers Load()
{
    TServers servers;
    servers.http = IniText(L"Http");
    servers.https = IniText(L"Https");
    servers.untrusted = IniText(L"Untrusted");
    servers.fault = IniText(L"Fault");
    servers.proxyHost = IniText(L"ProxyHost");
    servers.proxyPort = _wtoi(IniText(L"ProxyPort").c_str());
    servers.proxyUser = IniText(L"ProxyUser");
    servers.proxyPassword = IniText(L"ProxyPassword");
    if (servers.http.empty()) return servers;
    servers.documentRoot = WindowsPath(IniText(L"DocumentRoot")) + L"\\";
    servers.nginxRequests = WindowsPath(IniText(L"NginxRequests"));
    servers.faultRequests = WindowsPath(IniText(L"FaultRequests"));
    servers.proxyLog = WindowsPath(IniText(L"ProxyLog"));
    return servers;
}
}  // namespace

const TServers& Servers()
{
    static const TServers servers = Load();
    return servers;
}

bool ServersRunning()
{
    return !Servers().http.empty();
}

std::wstring WindowsPath(const std::wstring& aUnixPath)
{
    std::wstring path = L"Z:" + aUnixPath;
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}



namespace {
// nginx logs a request just after answering it. Its single worker handles one
// event at a time, so once it has answered one more request, every earlier line is
// in the log.
void SyncNginxLog(const std::wstring& aLogFile)
{
    if (aLogFile != Servers().nginxRequests) return;
    TWinHttpClient client;
    client.Head(Servers().http + kSyncPath);
}
}  // namespace

size_t LineCount(const std::wstring& aLogFile)
{
    SyncNginxLog(aLogFile);
    const std::string text = ReadFileBytes(aLogFile);
    size_t count = 0;
    for (char c : text) count += c == '\n';
    return count;
}

std::string LinesAfter(const std::wstring& aLogFile, size_t aSkip)
{
    SyncNginxLog(aLogFile);
    std::istringstream text(ReadFileBytes(aLogFile));
    std::string line, result;
    for (size_t i = 0; std::getline(text, line); ++i)
        if (i >= aSkip && line.find(kSyncPathUtf8) == std::string::npos) result += line + "\n";
    return result;
}

std::string RequestsAfter(const std::wstring& aLogFile, size_t aSkip)
{
    std::istringstream lines(LinesAfter(aLogFile, aSkip));
    std::string line, result;
    while (std::getline(lines, line)) {
        const std::string method = line.substr(0, line.find(' '));
        const size_t rangeAt = line.rfind(" range=");
        std::string range = rangeAt == std::string::npos ? "" : line.substr(rangeAt + 7);
        if (range == "-") range.clear();
        const size_t ifRangeAt = line.rfind(" if-range=");
        const std::string ifRange = ifRangeAt == std::string::npos || rangeAt == std::string::npos
                                        ? ""
                                        : line.substr(ifRangeAt + 10, rangeAt - ifRangeAt - 10);
        if (!result.empty()) result += ", ";
        result += range.empty() ? method : method + " " + range;
        if (!ifRange.empty() && ifRange != "-") result += " If-Range";
    }
    return result;
}

std::string PatternBytes(size_t aStart, size_t aLength)
{
    std::string bytes(aLength, '\0');
    for (size_t i = 0; i < aLength; ++i) bytes[i] = static_cast<char>((aStart + i) % 251);
    return bytes;
}

}  // namespace update_test
