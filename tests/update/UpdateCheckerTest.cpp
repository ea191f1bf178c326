// The update checker against nginx over HTTPS, serving a tree laid out like the
// update server's, with the installed version in the product key.
#include "Keltrix.Updater/DownloadException.h"
#include "Keltrix.Updater/UpdateChecker.h"
#include "Keltrix.Updater/UpdateServer.h"
#include "Keltrix.Vcl.Utils/ConvertError.h"
#include "ServerConfig.h"
#include "WinTestSupport.h"
#include "platform/FileSystem.h"
#include "platform/OwnedHandle.h"
#include "platform/TextConv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {
using namespace update_test;
using test_support::ScratchFolder;
using test_support::ScratchProductKey;

// Root of the release tree; kTestRoot is what a checker constructed with its third argument true
// asks for instead, as the test tree cases show.
const std::string kRoot = "down/harv/prog/updt/Result/Download/Harvex/Update/";
const std::string kTestRoot = "down/harv/prog/updt/Result/Download/Harvex/Update_test/";

// An INI manifest in the VersionData section; an empty argument leaves its key out, which builds
// the case with neither Version nor Build.
std::string Manifest(const std::string& aVersion, const std::string& aBuild)
{
    std::string text = "[VersionData]\r\n";
    if (!aVersion.empty()) text += "Version=" + aVersion + "\r\n";
    if (!aBuild.empty()) text += "Build=" + aBuild + "\r\n";
    return text;
}

// Widens byte by byte, each char becoming the wchar_t of the same value, which gives the right
// text for ASCII lines.
std::wstring Wide(const std::string& aText)
{
    return std::wstring(aText.begin(), aText.end());
}

// The message texts of the update log after its header, without date and time.
std::vector<std::wstring> LogMessages(const std::wstring& aUpdatesPath)
{
    // aUpdatesPath must end in a separator, as ScratchFolder::Path does, since the file name is
    // appended directly.
    std::istringstream text(ReadFileBytes(aUpdatesPath + L"Updates.log"));
    std::vector<std::wstring> messages;
    std::string line;
    while (std::getline(text, line)) {
        // getline splits at LF only, so the CR of each CRLF is dropped here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t stamp = line.find("   ");
        // Header lines begin with underscores and separator lines hold no triple blank, so both
        // are skipped; the message is whatever follows the first three blanks.
        if (line.rfind("____", 0) == 0 || stamp == std::string::npos) continue;
        messages.push_back(Wide(line.substr(stamp + 3)));
    }
    return messages;
}

// Each test starts with an empty server tree below down/ and a scratch product key holding
// platform 1, version 25, build 7, with the update address pointing at the HTTPS test server;
// without the servers every test is skipped.
class CheckUpdate : public testing::Test {
protected:
    void SetUp() override
    {
        if (!ServersRunning()) GTEST_SKIP() << "the update test servers are not running (fixture update_servers)";
        // Clears files that an earlier test or an aborted run left in the shared document root.
        RemoveTree();
        Install(L"1", L"25", L"7");
        key.SetText(UpdateServer::kAddressValueName, Servers().https);
    }
    void TearDown() override { RemoveTree(); }

    void Install(const wchar_t* aPlatform, const wchar_t* aVersion, const wchar_t* aBuild)
    {
        key.SetText(L"Platform", aPlatform);
        key.SetText(L"Version", aVersion);
        key.SetText(L"Build", aBuild);
    }
    // A file of the server's tree, below the document root.
    void Serve(const std::string& aPath, const std::string& aBytes)
    {
        const std::filesystem::path file = std::filesystem::path(Servers().documentRoot) / aPath;
        std::filesystem::create_directories(file.parent_path());
        WriteFileBytes(file.wstring(), aBytes);
    }
    // Only the down/ subtree is removed, which holds both kRoot and kTestRoot.
    void RemoveTree() { std::filesystem::remove_all(std::filesystem::path(Servers().documentRoot) / "down"); }

    // The paths the server was asked for since aSkip, in order, each once.
    static std::vector<std::string> PathsAfter(size_t aSkip)
    {
        // aSkip is a line count taken before the check, so only requests made after it are read.
        std::istringstream lines(LinesAfter(Servers().nginxRequests, aSkip));
        std::vector<std::string> paths;
        std::string line;
        while (std::getline(lines, line)) {
            // The path is the text between the first and second blank of a request line.
            const size_t start = line.find(' ') + 1;
            const std::string path = line.substr(start, line.find(' ', start) - start);
            // Only consecutive repeats collapse, so a HEAD and then a GET of one path count once,
            // while a later request for an earlier path is listed again.
            if (paths.empty() || paths.back() != path) paths.push_back(path);
        }
        return paths;
    }

    ScratchProductKey key;
    ScratchFolder updates;
};

// The platform, version and build the checker must report as actual after the check.
struct TOffered {
    int32_t platform, version, build;
};

// With 1.25 build 7 installed, a build check and utNone ask only for the installed version's
// folder. A version check asks for verinfo/, and when the newest is more than one version ahead it
// also asks for the next version's folder. The newest stays when that step is missing or
// unreadable. A manifest Version of 12.3 yields platform 1 and version 3.
TEST_F(CheckUpdate, AsksForTheManifestTheTypeSelectsAndReadsTheOfferedVersion)
{
    const struct {
        const char* name;
        TUpdateType type;
        bool testTree;
        std::vector<std::pair<std::string, std::string>> served;
        TOffered offered;
        std::vector<std::string> paths;
        // Index into served; 1 when the step to the next version succeeds and its manifest
        // replaces the newest one.
        size_t kept = 0;  // the served manifest that "verinfo.ini" holds afterwards
    } cases[] = {
        {"build of the installed version", TUpdateType::utBuild, false,
         {{kRoot + "1.25/verinfo.ini", Manifest("1.25", "9")}},
         {1, 25, 9},
         {"/" + kRoot + "1.25/verinfo.ini"}},
        {"no type asks for a build too", TUpdateType::utNone, false,
         {{kRoot + "1.25/verinfo.ini", Manifest("1.25", "8")}},
         {1, 25, 8},
         {"/" + kRoot + "1.25/verinfo.ini"}},
        {"newest version, one ahead", TUpdateType::utVersion, false,
         {{kRoot + "verinfo/verinfo.ini", Manifest("1.26", "3")}},
         {1, 26, 3},
         {"/" + kRoot + "/verinfo/verinfo.ini"}},
        {"four ahead: the next version is offered", TUpdateType::utVersion, false,
         {{kRoot + "verinfo/verinfo.ini", Manifest("1.29", "1")}, {kRoot + "1.26/verinfo.ini", Manifest("1.26", "4")}},
         {1, 26, 4},
         {"/" + kRoot + "/verinfo/verinfo.ini", "/" + kRoot + "/1.26/verinfo.ini"},
         1},
        {"two ahead steps as well", TUpdateType::utVersion, false,
         {{kRoot + "verinfo/verinfo.ini", Manifest("1.27", "1")}, {kRoot + "1.26/verinfo.ini", Manifest("1.26", "5")}},
         {1, 26, 5},
         {"/" + kRoot + "/verinfo/verinfo.ini", "/" + kRoot + "/1.26/verinfo.ini"},
         1},
        {"next version missing: the newest stays, values and manifest", TUpdateType::utVersion, false,
         {{kRoot + "verinfo/verinfo.ini", Manifest("1.29", "2")}},
         {1, 29, 2},
         {"/" + kRoot + "/verinfo/verinfo.ini", "/" + kRoot + "/1.26/verinfo.ini"}},
        {"next version's manifest unreadable: the newest stays", TUpdateType::utVersion, false,
         {{kRoot + "verinfo/verinfo.ini", Manifest("1.29", "2")}, {kRoot + "1.26/verinfo.ini", Manifest("1.2x", "4")}},
         {1, 29, 2},
         {"/" + kRoot + "/verinfo/verinfo.ini", "/" + kRoot + "/1.26/verinfo.ini"}},
        {"test tree", TUpdateType::utVersion, true,
         {{kTestRoot + "verinfo/verinfo.ini", Manifest("1.26", "6")}},
         {1, 26, 6},
         {"/" + kTestRoot + "/verinfo/verinfo.ini"}},
        {"test tree, build", TUpdateType::utBuild, true,
         {{kTestRoot + "1.25/verinfo.ini", Manifest("1.25", "10")}},
         {1, 25, 10},
         {"/" + kTestRoot + "1.25/verinfo.ini"}},
        {"no Version and no Build", TUpdateType::utBuild, false,
         {{kRoot + "1.25/verinfo.ini", Manifest("", "")}},
         {0, 0, 0},
         {"/" + kRoot + "1.25/verinfo.ini"}},
        {"platform from the first character only", TUpdateType::utBuild, false,
         {{kRoot + "1.25/verinfo.ini", Manifest("12.3", "1")}},
         {1, 3, 1},
         {"/" + kRoot + "1.25/verinfo.ini"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty tree, so files of earlier cases cannot answer its
        // requests.
        RemoveTree();
        for (const auto& [path, bytes] : c.served) Serve(path, bytes);
        // A fresh folder per case, so no verinfo.ini or parts file of an earlier case is found.
        ScratchFolder folder;
        TUpdateChecker checker(folder.Path(), nullptr, c.testTree);
        // The request log is shared by all tests; counting its lines now lets PathsAfter see this
        // check alone.
        const size_t logged = LineCount(Servers().nginxRequests);

        EXPECT_TRUE(checker.CheckUpdate(c.type));

        // Version requests carry a doubled slash after the root, which the test server still maps
        // to the file served at the single-slash path.
        EXPECT_EQ(PathsAfter(logged), c.paths);
        // CurrentVersion comes from the key set in SetUp, whatever the server offers.
        EXPECT_EQ(checker.Version().CurrentVersion(), 25);
        EXPECT_EQ(checker.Version().ActualPlatform(), c.offered.platform);
        EXPECT_EQ(checker.Version().ActualVersion(), c.offered.version);
        EXPECT_EQ(checker.Version().ActualBuild(), c.offered.build);
        // verinfo.ini must hold exactly the bytes of the chosen manifest.
        EXPECT_EQ(ReadFileBytes(folder.File(L"verinfo.ini")), c.served[c.kept].second);
        // No step file remains, both in cases that asked for the next version and in those that
        // did not.
        EXPECT_FALSE(std::filesystem::exists(folder.Root() / "verinfo.step.ini"));
    }
}

TEST_F(CheckUpdate, NeverContinuesWhatAnEarlierDownloadOfAnotherManifestLeft)
{
    // An interrupted download of the installed version's manifest left its first
    // bytes; the newest version's manifest goes to the same local name.
    const std::string newest = Manifest("1.26", "3");
    Serve(kRoot + "verinfo/verinfo.ini", newest);
    const std::string other = Manifest("1.25", "12345678");
    // Twenty bytes of another manifest lie in the parts file; if they were continued, they would
    // corrupt the newest one.
    WriteFileBytes(updates.File(L"verinfo.ini.parts"), other.substr(0, 20));
    // The recorded Length equals the newest manifest's size, so a size check alone would accept
    // the stale bytes; only the validator "old" sets them apart.
    WriteFileBytes(updates.File(L"verinfo.ini.parts.origin"), "Validator: \"old\"\r\nLength: " +
                                                               std::to_string(newest.size()) + "\r\n");
    TUpdateChecker checker(updates.Path(), nullptr, false);
    const size_t logged = LineCount(Servers().nginxRequests);

    ASSERT_TRUE(checker.CheckUpdate(TUpdateType::utVersion));

    // A HEAD and then one GET, and the file below holds the newest bytes exactly, so the stale
    // part was dropped.
    EXPECT_EQ(RequestsAfter(Servers().nginxRequests, logged), "HEAD, GET");
    EXPECT_EQ(ReadFileBytes(updates.File(L"verinfo.ini")), newest);
    EXPECT_EQ(checker.Version().ActualVersion(), 26);
    EXPECT_EQ(checker.Version().ActualBuild(), 3);
    // No origin record remains after the completed download.
    EXPECT_FALSE(std::filesystem::exists(updates.Root() / "verinfo.ini.parts.origin"));
}

TEST_F(CheckUpdate, LogsEveryStepOfASuccessfulCheck)
{
    Serve(kRoot + "verinfo/verinfo.ini", Manifest("1.26", "3"));
    TUpdateChecker checker(updates.Path(), nullptr, false);
    ASSERT_TRUE(checker.CheckUpdate(TUpdateType::utVersion));
    // The messages of a successful version check, in order; the download line names the full local
    // path.
    EXPECT_EQ(LogMessages(updates.Path()),
              (std::vector<std::wstring>{L"Info: Starting check updates",
                                         L"Info: File " + updates.Path() + L"verinfo.ini is downloaded successfully",
                                         L"Info: Version file is successfully readed", L"Info: Updates checked"}));
}

TEST_F(CheckUpdate, NothingInstalledMeansNoCheckAndNoRequest)
{
    // With build 0 the product counts as not installed: CheckUpdate returns false before any
    // request, and only the start line is logged.
    Install(L"1", L"25", L"0");
    Serve(kRoot + "1.25/verinfo.ini", Manifest("1.25", "9"));
    TUpdateChecker checker(updates.Path(), nullptr, false);
    const size_t logged = LineCount(Servers().nginxRequests);
    EXPECT_FALSE(checker.CheckUpdate(TUpdateType::utBuild));
    EXPECT_TRUE(PathsAfter(logged).empty());
    EXPECT_EQ(LogMessages(updates.Path()), std::vector<std::wstring>{L"Info: Starting check updates"});
}

TEST_F(CheckUpdate, AnEmptyUpdatesFolderIsRefusedAtCreation)
{
    try {
        // The refusal comes from the constructor itself, before any CheckUpdate call.
        TUpdateChecker checker(L"", nullptr, false);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Updates folder is not set!");
    }
}

// One row of the failure table: what the server and the updates folder hold, and
// what reaches the caller and the log.
struct TFailureCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> served;
    // Local condition arranged before the check: a directory in place of verinfo.ini, verinfo.ini
    // or servinfo.ini held open, or an address where nothing listens.
    enum { None, ManifestFolderInTheWay, ManifestHeldOpen, StatusFileHeldOpen, ServerUnreachable } local;
    // The exception type that must reach the caller.
    enum { HttpClient, Download, Conversion, InOut } kind;
    std::wstring message;  // empty: not compared (the system's text)
    // The expected ErrorCode, or 0 where the caught type carries none.
    int code;
    // Messages logged after the start line; each may end in * as message may.
    std::vector<std::wstring> logAfterStart;  // "*" at the end: a prefix
};

// A trailing * turns aExpected into a prefix: "Error: *" matches any text beginning with "Error:
// ", and a lone "*" matches anything. Otherwise the texts must be equal.
bool MessageMatches(const std::wstring& aExpected, const std::wstring& aActual)
{
    if (!aExpected.empty() && aExpected.back() == L'*')
        return aActual.compare(0, aExpected.size() - 1, aExpected, 0, aExpected.size() - 1) == 0;
    return aExpected == aActual;
}

TEST_F(CheckUpdate, EachFailureReachesTheCallerAndTheLogAsDocumented)
{
    const std::wstring manifest = L"%UPDATES%verinfo.ini";
    // When the manifest is missing, the status file decides: present and non-empty gives code 3
    // with a warning, empty gives code 1, and absent gives the 404 with code 1. A held status file
    // ends in EInOutError with nothing logged after the start. A bad version number ends in
    // EConvertError after the download was logged, without the closing error line.
    const TFailureCase cases[] = {
        {"manifest missing, status file there", {{kRoot + "verinfo/servinfo.ini", "[Service]\r\n"}},
         TFailureCase::None, TFailureCase::HttpClient, L"Service is temporarily unavailable", 3,
         {L"Warning: File %UPDATES%servinfo.ini successfully downloaded", L"Error: Raise errors on checking updates"}},
        {"manifest missing, status file empty", {{kRoot + "verinfo/servinfo.ini", ""}}, TFailureCase::None,
         TFailureCase::HttpClient, L"Service is unavailable", 1,
         {L"Warning: File verinfo.ini not found on Server!", L"Error: Raise errors on checking updates"}},
        {"manifest and status file missing", {}, TFailureCase::None, TFailureCase::HttpClient,
         L"Server error 404: Not Found", 1, {L"Error: Raise errors on checking updates"}},
        {"manifest cannot be moved into place", {{kRoot + "verinfo/verinfo.ini", Manifest("1.26", "1")}},
         TFailureCase::ManifestFolderInTheWay, TFailureCase::HttpClient,
         L"RenameFile from %UPDATES%verinfo.ini.parts to %UPDATES%verinfo.ini: *", 2,
         {L"Error: code2: RenameFile from %UPDATES%verinfo.ini.parts to %UPDATES%verinfo.ini: *",
          L"Error: Raise errors on checking updates"}},
        {"old manifest cannot be deleted", {{kRoot + "verinfo/verinfo.ini", Manifest("1.26", "1")}},
         TFailureCase::ManifestHeldOpen, TFailureCase::HttpClient, L"*", 3,
         {L"Error: *", L"Error: Raise errors on checking updates"}},
        {"old status file cannot be deleted: an input/output error, unlogged", {}, TFailureCase::StatusFileHeldOpen,
         TFailureCase::InOut, L"%UPDATES%servinfo.ini: *", 0, {}},
        {"server unreachable", {}, TFailureCase::ServerUnreachable, TFailureCase::HttpClient, L"*", 3,
         {L"Error: *", L"Error: Raise errors on checking updates"}},
        {"manifest empty: not complete", {{kRoot + "verinfo/verinfo.ini", ""}}, TFailureCase::None,
         TFailureCase::Download, L"Version config file is not downloaded!", 0,
         {L"Error: code0: Version config file is not downloaded!", L"Error: Raise errors on checking updates"}},
        {"version text not a number", {{kRoot + "verinfo/verinfo.ini", Manifest("1.2x", "1")}}, TFailureCase::None,
         TFailureCase::Conversion, L"*", 0, {L"Info: File %UPDATES%verinfo.ini is downloaded successfully"}},
    };
    for (const TFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTree();
        for (const auto& [path, bytes] : c.served) Serve(path, bytes);
        ScratchFolder folder;
        // Replaces every %UPDATES%, nine characters long, with this case's folder path, so
        // expected texts can name local files.
        const auto expand = [&](std::wstring aText) {
            for (size_t at; (at = aText.find(L"%UPDATES%")) != std::wstring::npos;) aText.replace(at, 9, folder.Path());
            return aText;
        };
        // Declared inside the loop, so each case's handle lives only through that case's check.
        TKernelHandle heldOpen;
        // A directory named verinfo.ini makes moving the downloaded parts file onto that name
        // fail.
        if (c.local == TFailureCase::ManifestFolderInTheWay) std::filesystem::create_directory(folder.Root() / "verinfo.ini");
        if (c.local == TFailureCase::ManifestHeldOpen || c.local == TFailureCase::StatusFileHeldOpen) {
            // Open without sharing deletion: the file cannot be deleted while it is held.
            const std::wstring held =
                folder.File(c.local == TFailureCase::ManifestHeldOpen ? L"verinfo.ini" : L"servinfo.ini");
            // The file must exist, because CreateFileW opens it with OPEN_EXISTING.
            WriteFileBytes(held, Manifest("1.20", "1"));
            heldOpen.Reset(CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
        }
        // Port 1 on loopback: nothing listens there.
        key.SetText(UpdateServer::kAddressValueName,
                    c.local == TFailureCase::ServerUnreachable ? L"https://127.0.0.1:1" : Servers().https);
        TUpdateChecker checker(folder.Path(), nullptr, false);

        std::wstring message;
        // -1 stays when nothing is thrown and matches no expected code, just as the empty message
        // fails any non-empty expectation.
        int code = -1;
        try {
            checker.CheckUpdate(TUpdateType::utVersion);
            ADD_FAILURE() << "no exception";
        } catch (const THTTPClientException& e) {
            EXPECT_EQ(c.kind, TFailureCase::HttpClient) << e.what();
            message = e.Message();
            code = static_cast<int>(e.ErrorCode());
        } catch (const TDownloadException& e) {
            EXPECT_EQ(c.kind, TFailureCase::Download) << e.what();
            message = e.Message();
            code = static_cast<int>(e.ErrorCode());
        } catch (const EConvertError& e) {
            EXPECT_EQ(c.kind, TFailureCase::Conversion) << e.what();
            // EConvertError's text is not compared: "-" only has to meet the expected "*".
            code = 0;
            message = L"-";
        } catch (const EInOutError& e) {
            EXPECT_EQ(c.kind, TFailureCase::InOut) << e.what();
            code = 0;
            // what() is read as UTF-8 and widened for comparison with the expanded path.
            message = Utf8ToWide(e.what());
        } catch (const std::exception& e) {
            ADD_FAILURE() << "another exception: " << e.what();
        }
        EXPECT_TRUE(MessageMatches(expand(c.message), message)) << std::string(message.begin(), message.end());
        EXPECT_EQ(code, c.code);
        const std::vector<std::wstring> log = LogMessages(folder.Path());
        // ASSERT keeps the indexed reads below in range; the extra line is the start message that
        // every case logs.
        ASSERT_EQ(log.size(), c.logAfterStart.size() + 1);
        EXPECT_EQ(log[0], L"Info: Starting check updates");
        for (size_t i = 0; i < c.logAfterStart.size(); ++i)
            EXPECT_TRUE(MessageMatches(expand(c.logAfterStart[i]), log[i + 1]))
                << std::string(log[i + 1].begin(), log[i + 1].end());
    }
}

}  // namespace
