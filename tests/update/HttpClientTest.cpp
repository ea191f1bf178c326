// The download client against nginx, the fault server and tinyproxy on loopback.
#include "AcHTTPClient/AcHTTPClient.h"
#include "ServerConfig.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {
using namespace update_test;
using test_support::ScratchFolder;

constexpr size_t kFileSize = 5000;

// A file of the fault server's pattern in nginx's document root; removed afterwards.
class NginxFile {
public:
    NginxFile(const std::string& aName, size_t aSize) : fName(aName)
    {
        std::filesystem::create_directories(Servers().documentRoot + L"dl");
        WriteFileBytes(Path(), PatternBytes(0, aSize));
    }
    ~NginxFile() { std::filesystem::remove(Path()); }
    std::wstring Url(const std::wstring& aServer) const
    {
        return aServer + L"/dl/" + std::wstring(fName.begin(), fName.end());
    }

private:
    std::wstring Path() const { return Servers().documentRoot + L"dl\\" + std::wstring(fName.begin(), fName.end()); }
    std::string fName;
};

class Download : public testing::Test {
protected:
    void SetUp() override
    {
        if (!ServersRunning()) GTEST_SKIP() << "the update test servers are not running (fixture update_servers)";
    }
    std::wstring Destination() const { return folder.File(L"file.bin"); }
    std::wstring Partial() const { return Destination() + L".parts"; }
    void WritePartial(const std::string& aBytes) const { WriteFileBytes(Partial(), aBytes); }

    ScratchFolder folder;
    TAcHTTPClient client;
};

enum class TServer { NginxHttp, NginxHttps, Fault };

std::string Garbage(size_t aSize)
{
    return std::string(aSize, 'x');
}

struct TDownloadCase {
    const char* name;
    TServer server;
    const char* faultMode;  // the fault server's behaviour
    std::optional<std::string> partial;
    bool result;
    std::string destination;  // the file moved into place, when result
    std::string partialAfter;  // the ".parts" file left, when not result
    const char* requests;
};

TEST_F(Download, ResumesRestartsOrKeepsThePartialFile)
{
    const std::string whole = PatternBytes(0, kFileSize);
    const TDownloadCase cases[] = {
        {"fresh over HTTPS", TServer::NginxHttps, "", std::nullopt, true, whole, "", "HEAD, GET"},
        {"fresh over HTTP", TServer::NginxHttp, "", std::nullopt, true, whole, "", "HEAD, GET"},
        {"resume from 1000 of 5000", TServer::NginxHttps, "", PatternBytes(0, 1000), true, whole, "",
         "HEAD, GET bytes=1000-5000"},
        {"partial already complete", TServer::NginxHttp, "", whole, true, whole, "", "HEAD"},
        {"partial longer than the file starts over", TServer::NginxHttp, "", Garbage(6000), true, whole, "",
         "HEAD, GET"},
        {"no Accept-Ranges: a stale longer partial is replaced", TServer::Fault, "noranges", Garbage(7000), true,
         whole, "", "HEAD, GET"},
        {"no Accept-Ranges: restart from 0", TServer::Fault, "noranges", Garbage(1000), true, whole, "",
         "HEAD, GET"},
        {"Accept-Ranges in capitals", TServer::Fault, "capsranges", PatternBytes(0, 1000), true, whole, "",
         "HEAD, GET bytes=1000-5000"},
        {"range ignored: the whole body replaces the partial file", TServer::Fault, "ignoreranges",
         PatternBytes(0, 1000), true, whole, "", "HEAD, GET bytes=1000-5000"},
        {"206 from another offset: not appended, asked again from the start", TServer::Fault, "wrongrange",
         PatternBytes(0, 1000), true, whole, "", "HEAD, GET bytes=1000-5000, GET"},
        {"no Content-Length: an empty partial file, no GET", TServer::Fault, "nolength", std::nullopt, false, "", "",
         "HEAD"},
        {"Content-Length 0: no GET", TServer::Fault, "zerolength", PatternBytes(0, 10), false, "",
         PatternBytes(0, 10), "HEAD"},
        {"fewer bytes than announced", TServer::Fault, "short", std::nullopt, false, "", PatternBytes(0, 4000),
         "HEAD, GET"},
    };
    for (const TDownloadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder caseFolder;
        const std::wstring destination = caseFolder.File(L"file.bin");
        const std::wstring partial = destination + L".parts";
        if (c.partial) WriteFileBytes(partial, *c.partial);
        NginxFile served("case.bin", kFileSize);
        std::wstring url, log;
        switch (c.server) {
        case TServer::NginxHttp: url = served.Url(Servers().http); log = Servers().nginxRequests; break;
        case TServer::NginxHttps: url = served.Url(Servers().https); log = Servers().nginxRequests; break;
        case TServer::Fault:
            url = Servers().fault + L"/" + std::wstring(c.faultMode, c.faultMode + strlen(c.faultMode)) + L"/" +
                  std::to_wstring(kFileSize) + L"/case.bin";
            log = Servers().faultRequests;
            break;
        }
        const size_t logged = LineCount(log);

        EXPECT_EQ(client.Download(url, destination), c.result);

        EXPECT_EQ(RequestsAfter(log, logged), c.requests);
        if (c.result) {
            EXPECT_EQ(ReadFileBytes(destination), c.destination);
            EXPECT_FALSE(std::filesystem::exists(partial));
        } else {
            EXPECT_FALSE(std::filesystem::exists(destination));
            ASSERT_TRUE(std::filesystem::exists(partial));
            EXPECT_EQ(ReadFileBytes(partial), c.partialAfter);
        }
    }
}

TEST_F(Download, ReportsProgressFromWhereTheBodyStarts)
{
    NginxFile served("progress.bin", kFileSize);
    const struct {
        const char* name;
        std::wstring url;
        int64_t start;  // where the body went into the file
    } cases[] = {
        {"ranged answer from the resume point", served.Url(Servers().https), 1000},
        {"whole body although a range was asked for", Servers().fault + L"/ignoreranges/5000/progress.bin", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder caseFolder;
        const std::wstring destination = caseFolder.File(L"file.bin");
        WriteFileBytes(destination + L".parts", PatternBytes(0, 1000));
        struct TCall {
            int64_t start, end, length, read;
        };
        std::vector<TCall> calls;
        client.SetOnProgress([&](TWinHttpClient* Sender, int64_t AStartPosition, int64_t AEndPosition,
                                 int64_t AContentLength, int64_t AReadCount, int64_t ATimeStart, int64_t ATime, bool&) {
            EXPECT_EQ(Sender, &client.HTTPClient());
            EXPECT_LE(ATimeStart, ATime);
            calls.push_back({AStartPosition, AEndPosition, AContentLength, AReadCount});
        });
        ASSERT_TRUE(client.Download(c.url, destination));
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls.front().read, 0);
        EXPECT_EQ(calls.back().read, 5000 - c.start);
        for (const TCall& call : calls) {
            EXPECT_EQ(call.start, c.start);
            EXPECT_EQ(call.end, 5000);
            EXPECT_EQ(call.length, 5000 - c.start);
        }
        EXPECT_EQ(client.StartPosition(), c.start);
        EXPECT_EQ(client.EndPosition(), 5000);
        EXPECT_EQ(client.ContentLength(), 5000);
    }
}

TEST_F(Download, CancelledFromTheProgressHandlerKeepsTheBytesAndTheNextCallResumes)
{
    constexpr size_t size = 4 * 1024 * 1024;
    NginxFile served("cancel.bin", size);
    client.SetOnProgress([&](TWinHttpClient*, int64_t, int64_t, int64_t, int64_t AReadCount, int64_t, int64_t,
                             bool&) {
        if (AReadCount > 0) client.SetCancelDownload(true);
    });
    EXPECT_FALSE(client.Download(served.Url(Servers().http), Destination()));
    const std::string kept = ReadFileBytes(Partial());
    ASSERT_GT(kept.size(), 0u);
    ASSERT_LT(kept.size(), size);
    EXPECT_EQ(kept, PatternBytes(0, kept.size()));

    client.SetOnProgress({});
    const size_t logged = LineCount(Servers().nginxRequests);
    EXPECT_TRUE(client.Download(served.Url(Servers().http), Destination()));
    // nginx's "ETag" of the first answer goes with the range.
    EXPECT_EQ(RequestsAfter(Servers().nginxRequests, logged),
              "HEAD, GET bytes=" + std::to_string(kept.size()) + "-" + std::to_string(size) + " If-Range");
    EXPECT_EQ(ReadFileBytes(Destination()), PatternBytes(0, size));
}

TEST_F(Download, ALineCutMidBodyKeepsWhatArrivedAndTheNextCallResumes)
{
    const std::wstring url = Servers().fault + L"/cut/100000/cut.bin";
    const size_t logged = LineCount(Servers().faultRequests);
    bool completed = true;
    try {
        completed = client.Download(url, Destination());
    } catch (const THTTPClientException& e) {
        FAIL() << "a cut line is no server error: " << e.what();
    } catch (const std::exception&) {
        completed = false;  // the platform may report the cut as its own error
    }
    EXPECT_FALSE(completed);
    EXPECT_EQ(ReadFileBytes(Partial()), PatternBytes(0, 50000));

    EXPECT_TRUE(client.Download(url, Destination()));
    EXPECT_EQ(RequestsAfter(Servers().faultRequests, logged), "HEAD, GET, HEAD, GET bytes=50000-100000 If-Range");
    EXPECT_EQ(ReadFileBytes(Destination()), PatternBytes(0, 100000));
}

TEST_F(Download, ServerErrorsRaiseWithStatusAndTextAndNeverWriteTheErrorBody)
{
    const struct {
        const char* mode;
        std::optional<std::string> partial;
        const char* message;
        std::optional<std::string> partialAfter;  // nothing: no partial file
        const char* requests;
    } cases[] = {
        {"head404", std::nullopt, "Server error 404: Not Found", std::nullopt, "HEAD"},
        {"head500", PatternBytes(0, 1000), "Server error 500: Internal Server Error", PatternBytes(0, 1000), "HEAD"},
        {"get404", std::nullopt, "Server error 404: Not Found", std::string(), "HEAD, GET"},
        {"get500", PatternBytes(0, 1000), "Server error 500: Internal Server Error", PatternBytes(0, 1000),
         "HEAD, GET bytes=1000-5000"},
        // Answers that would leave the download stuck: asked once more from the start, then raised.
        {"alwayswrongrange", PatternBytes(0, 1000), "Server error 206: Partial Content", PatternBytes(0, 1000),
         "HEAD, GET bytes=1000-5000, GET"},
        {"nocontent", PatternBytes(0, 1000), "Server error 204: No Content", PatternBytes(0, 1000),
         "HEAD, GET bytes=1000-5000, GET"},
        {"nocontent", std::nullopt, "Server error 204: No Content", std::string(), "HEAD, GET, GET"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ScratchFolder caseFolder;
        const std::wstring destination = caseFolder.File(L"file.bin");
        if (c.partial) WriteFileBytes(destination + L".parts", *c.partial);
        const std::wstring url =
            Servers().fault + L"/" + std::wstring(c.mode, c.mode + strlen(c.mode)) + L"/5000/error.bin";
        const size_t logged = LineCount(Servers().faultRequests);
        try {
            client.Download(url, destination);
            ADD_FAILURE() << "no exception";
        } catch (const THTTPClientException& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.ErrorCode(), THTTPClientErrorCode::ecServerError);
        }
        EXPECT_EQ(RequestsAfter(Servers().faultRequests, logged), c.requests);
        EXPECT_EQ(std::filesystem::exists(destination + L".parts"), c.partialAfter.has_value());
        if (c.partialAfter) {
            EXPECT_EQ(ReadFileBytes(destination + L".parts"), *c.partialAfter);
        }
    }
}

// A file of the document root that the fault server serves, with a set modification time.
void ServeFile(const std::wstring& aPath, const std::string& aBytes, std::chrono::hours aAge)
{
    std::filesystem::create_directories(std::filesystem::path(aPath).parent_path());
    WriteFileBytes(aPath, aBytes);
    std::filesystem::last_write_time(aPath, std::filesystem::file_time_type::clock::now() - aAge);
}

TEST_F(Download, ResumesOnlyWhileTheServersFileIsTheOneThePartialFileBeganWith)
{
    constexpr size_t size = 100000;
    const std::string before = PatternBytes(0, size);
    const struct {
        const char* name;
        const wchar_t* validators;  // the fault server's "v" query: which validators it sends
        std::optional<std::string> after;  // the file on the server at the resume; nothing: unchanged
        const char* requests;  // of the resume
    } cases[] = {
        {"unchanged, both validators", L"", std::nullopt, "HEAD, GET bytes=50000-100000 If-Range"},
        {"unchanged, no validator", L"none", std::nullopt, "HEAD, GET bytes=50000-100000"},
        // The answer to HEAD already shows the change: no range is asked for.
        {"same size changed, ETag", L"etag", PatternBytes(7, size), "HEAD, GET"},
        {"same size changed, Last-Modified", L"date", PatternBytes(7, size), "HEAD, GET"},
        {"other size, ETag", L"etag", PatternBytes(7, size + 20000), "HEAD, GET"},
        {"other size, no validator", L"none", PatternBytes(7, size + 20000), "HEAD, GET"},
        // Without validators on HEAD the server judges "If-Range": the whole new file, or the rest.
        {"unchanged, ETag on GET only", L"etag-get", std::nullopt, "HEAD, GET bytes=50000-100000 If-Range"},
        {"same size changed, ETag on GET only", L"etag-get", PatternBytes(7, size),
         "HEAD, GET bytes=50000-100000 If-Range"},
    };
    const std::wstring served = Servers().documentRoot + L"dl\\origin.bin";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder caseFolder;
        const std::wstring destination = caseFolder.File(L"file.bin");
        const std::wstring query = std::wstring(L"/file/dl/origin.bin?v=") + c.validators;
        ServeFile(served, before, std::chrono::hours(2));
        // The line is cut halfway through the first download.
        try {
            EXPECT_FALSE(client.Download(Servers().fault + L"/cut" + query, destination));
        } catch (const EWinHttpError&) {
        }
        ASSERT_EQ(ReadFileBytes(destination + L".parts"), PatternBytes(0, size / 2));
        if (c.after) ServeFile(served, *c.after, std::chrono::hours(1));

        const size_t logged = LineCount(Servers().faultRequests);
        EXPECT_TRUE(client.Download(Servers().fault + L"/ranges" + query, destination));

        EXPECT_EQ(RequestsAfter(Servers().faultRequests, logged), c.requests);
        EXPECT_EQ(ReadFileBytes(destination), c.after.value_or(before));
        EXPECT_FALSE(std::filesystem::exists(destination + L".parts"));
        EXPECT_FALSE(std::filesystem::exists(destination + L".parts.origin"));
    }
    std::filesystem::remove(served);
}

TEST_F(Download, ACompletePartialFileOfAnotherVersionIsNotMovedIntoPlace)
{
    // The last bytes of an older file of the same size had arrived when the program stopped before the move.
    WritePartial(Garbage(kFileSize));
    WriteFileBytes(Destination() + L".parts.origin", "Validator: \"older\"\r\nLength: 5000\r\n");
    const size_t logged = LineCount(Servers().faultRequests);
    EXPECT_TRUE(client.Download(Servers().fault + L"/ranges/5000/complete.bin", Destination()));
    EXPECT_EQ(RequestsAfter(Servers().faultRequests, logged), "HEAD, GET");
    EXPECT_EQ(ReadFileBytes(Destination()), PatternBytes(0, kFileSize));
}

TEST_F(Download, AnExistingDestinationFailsBeforeAnyRequest)
{
    WriteFileBytes(Destination(), "old");
    WritePartial(PatternBytes(0, 1000));
    const size_t logged = LineCount(Servers().faultRequests);
    try {
        client.Download(Servers().fault + L"/ranges/5000/exists.bin", Destination());
        ADD_FAILURE() << "no exception";
    } catch (const THTTPClientException& e) {
        EXPECT_EQ(e.Message(), L"the file " + Destination() + L" already exists");
        EXPECT_EQ(e.ErrorCode(), THTTPClientErrorCode::ecFileAlreadyExist);
    }
    EXPECT_EQ(RequestsAfter(Servers().faultRequests, logged), "");
    EXPECT_EQ(ReadFileBytes(Partial()), PatternBytes(0, 1000));
}

TEST_F(Download, AFailedMoveIntoPlaceKeepsTheCompletePartialFile)
{
    // A folder where the file should go: the move does not replace it.
    std::filesystem::create_directory(Destination());
    try {
        client.Download(Servers().fault + L"/ranges/5000/move.bin", Destination());
        ADD_FAILURE() << "no exception";
    } catch (const THTTPClientException& e) {
        const std::wstring prefix = L"RenameFile from " + Partial() + L" to " + Destination() + L": ";
        EXPECT_EQ(e.Message().substr(0, prefix.size()), prefix);
        EXPECT_GT(e.Message().size(), prefix.size());  // the system's reason follows
        EXPECT_EQ(e.ErrorCode(), THTTPClientErrorCode::ecRenamingError);
    }
    EXPECT_EQ(ReadFileBytes(Partial()), PatternBytes(0, 5000));
}

TEST_F(Download, AStallPastTheResponseTimeoutIsThePlatformsErrorAndKeepsTheBytes)
{
    // The product waits 30 s; a shorter wait keeps the test quick and changes nothing else.
    client.HTTPClient().SetResponseTimeout(1500);
    try {
        client.Download(Servers().fault + L"/stall/5000/stall.bin", Destination());
        ADD_FAILURE() << "no exception";
    } catch (const EWinHttpError& e) {
        // ERROR_WINHTTP_TIMEOUT on Windows; Wine passes on its socket's WSAETIMEDOUT.
        EXPECT_TRUE(e.ErrorCode() == 12002u || e.ErrorCode() == 10060u) << e.what();
    }
    EXPECT_EQ(ReadFileBytes(Partial()), PatternBytes(0, 1000));
}

TEST_F(Download, AnUnknownCertificateAuthorityIsRefused)
{
    NginxFile served("untrusted.bin", kFileSize);
    EXPECT_THROW(client.Download(served.Url(Servers().untrusted), Destination()), EWinHttpError);
    EXPECT_FALSE(std::filesystem::exists(Destination()));
}

TEST_F(Download, ThroughAProxyWithBasicAuthentication)
{
    NginxFile served("proxy.bin", kFileSize);
    const struct {
        const char* name;
        std::wstring server;  // HTTPS goes through the proxy's CONNECT tunnel
        std::wstring password;
        bool succeeds;
    } cases[] = {
        // Wrong passwords first: Wine keeps a tunnel that succeeded open for later requests to the same server.
        {"HTTP, wrong password", Servers().http, L"wrong", false},
        {"HTTP, right password", Servers().http, Servers().proxyPassword, true},
        {"HTTPS, wrong password", Servers().https, L"wrong", false},
        {"HTTPS, right password", Servers().https, Servers().proxyPassword, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder caseFolder;
        TAcHTTPClient proxied;
        proxied.SetProxySettings({L"http://" + Servers().proxyHost, Servers().proxyPort, L"", Servers().proxyUser, c.password});
        EXPECT_EQ(proxied.ProxySettings().UserName, Servers().proxyUser);
        const size_t logged = LineCount(Servers().nginxRequests);
        const size_t proxied_lines = LineCount(Servers().proxyLog);
        if (c.succeeds) {
            EXPECT_TRUE(proxied.Download(served.Url(c.server), caseFolder.File(L"file.bin")));
            EXPECT_EQ(ReadFileBytes(caseFolder.File(L"file.bin")), PatternBytes(0, kFileSize));
            EXPECT_EQ(RequestsAfter(Servers().nginxRequests, logged), "HEAD, GET");
            // The requests went through the proxy, not around it.
            EXPECT_NE(LinesAfter(Servers().proxyLog, proxied_lines).find(c.server == Servers().https ? "CONNECT" : "proxy.bin"),
                      std::string::npos);
        } else {
            try {
                proxied.Download(served.Url(c.server), caseFolder.File(L"file.bin"));
                ADD_FAILURE() << "no exception";
            } catch (const THTTPClientException& e) {
                EXPECT_EQ(e.ErrorCode(), THTTPClientErrorCode::ecServerError);
                // tinyproxy asks with 407 and refuses a wrong password with 401 or 407.
                EXPECT_EQ(std::string(e.what()).substr(0, 15), "Server error 40") << e.what();
            } catch (const EWinHttpError& e) {
                // Wine does not hand back the proxy's refusal of a tunnel: its TLS handshake fails instead.
                EXPECT_EQ(c.server, Servers().https) << e.what();
                EXPECT_EQ(e.ErrorCode(), 12157u) << e.what();
            }
            EXPECT_EQ(RequestsAfter(Servers().nginxRequests, logged), "");
        }
    }
}

}  // namespace
