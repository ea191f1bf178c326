#pragma once
// Where the loopback test servers listen, as the test run's server script wrote it.
#include "FileBytes.h"

#include <string>

namespace update_test {

struct TServers {
    std::wstring http;   // nginx, plain
    std::wstring https;  // nginx, with the test authority's certificate
    std::wstring untrusted;  // nginx, with a certificate of no known authority
    std::wstring fault;  // the fault server
    std::wstring proxyHost;
    int proxyPort = 0;   // tinyproxy, basic authentication
    std::wstring proxyUser;
    std::wstring proxyPassword;
    std::wstring documentRoot;  // as a Windows path, ending with a backslash
    std::wstring nginxRequests;
    std::wstring faultRequests;
    std::wstring proxyLog;
};

// Skips the calling test (GTEST_SKIP in the caller) when false.
bool ServersRunning();
const TServers& Servers();

// A Linux path as the prefix sees it ("Z:\..."), with a trailing separator for folders.
std::wstring WindowsPath(const std::wstring& aUnixPath);
// The lines a request log holds now (nginx's once it has logged every answered request), and those added after aSkip lines.
size_t LineCount(const std::wstring& aLogFile);
std::string LinesAfter(const std::wstring& aLogFile, size_t aSkip);
// The requests logged after aSkip lines, each as "HEAD", "GET" or "GET <range>",
// followed by " If-Range" when the request carried that header.
std::string RequestsAfter(const std::wstring& aLogFile, size_t aSkip);
// The fault server's body bytes for offsets [aStart, aStart + aLength).
std::string PatternBytes(size_t aStart, size_t aLength);
using test_support::ReadFileBytes;
using test_support::WriteFileBytes;

}  // namespace update_test
