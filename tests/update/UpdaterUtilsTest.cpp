// Proxy settings, version folders and change texts. The change-text archives are
// made by the project's archiver and unpacked by its extractor under 7-Zip's name.
#include "AcHTTPClient/HTTPClientException.h"
#include "Keltrix.Updater/DownloadException.h"
#include "Keltrix.Updater/UpdateServer.h"
#include "Keltrix.Updater/UpdaterUtils.h"
#include "Keltrix.Vcl.Utils/ConvertError.h"
#include "ServerConfig.h"
#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {
using namespace update_test;
using test_support::ScratchFolder;
using test_support::ScratchProductKey;

const std::string kRoot = "down/harv/prog/updt/Result/Download/Harvex/Update/";

// "harvex" and "s3cret-Pass" as the settings file stores them.
const std::string kScrambledUser = "104097114118101120";
const std::string kScrambledPassword = "115051099114101116045080097115115";

TEST(GetProxySettings, ReadsTheSettingsFile)
{
    const struct {
        const char* name;
        std::optional<std::string> file;
        TProxySettings expected;
    } cases[] = {
        {"no file: no proxy", std::nullopt, {}},
        {"proxy off, whatever else the file holds",
         "[PSettings]\r\nPAccess=0\r\nAuth=1\r\nP1=" + kScrambledUser + "\r\n[ProxySettings]\r\nServer=proxy\r\n",
         {}},
        {"proxy on, no server and no port", "[PSettings]\r\nPAccess=1\r\n", {L"http://127.0.0.1", 80, L"", L"", L""}},
        {"server, port, user and password",
         "[PSettings]\r\nPAccess=1\r\nAuth=1\r\nP1=" + kScrambledUser + "\r\nP2=" + kScrambledPassword +
             "\r\n[ProxySettings]\r\nServer=proxy.local\r\nPort=3128\r\n",
         {L"http://proxy.local", 3128, L"", L"harvex", L"s3cret-Pass"}},
        {"authentication on, empty user name: only the password is read back",
         "[PSettings]\r\nPAccess=1\r\nAuth=1\r\nP1=\r\nP2=" + kScrambledPassword + "\r\n",
         {L"http://127.0.0.1", 80, L"", L"", L"s3cret-Pass"}},
        {"authentication off: no user name",
         "[PSettings]\r\nPAccess=1\r\nAuth=0\r\nP1=" + kScrambledUser + "\r\nP2=" + kScrambledPassword + "\r\n",
         {L"http://127.0.0.1", 80, L"", L"", L""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        if (c.file) WriteFileBytes(folder.File(L"settings.ini"), *c.file);
        const TProxySettings proxy = UpdaterUtils::GetProxySettings(folder.File(L"settings.ini"));
        EXPECT_EQ(proxy.Host, c.expected.Host);
        EXPECT_EQ(proxy.Port, c.expected.Port);
        EXPECT_EQ(proxy.Scheme, c.expected.Scheme);
        EXPECT_EQ(proxy.UserName, c.expected.UserName);
        EXPECT_EQ(proxy.Password, c.expected.Password);
    }
}

TEST(GetProxySettings, APortThatIsNoNumberRaises)
{
    ScratchFolder folder;
    WriteFileBytes(folder.File(L"settings.ini"), "[PSettings]\r\nPAccess=1\r\n[ProxySettings]\r\nPort=80a\r\n");
    EXPECT_THROW(UpdaterUtils::GetProxySettings(folder.File(L"settings.ini")), EConvertError);
}

TEST(GetVersionFoldersList, ListsTheVersionFoldersOnly)
{
    for (const wchar_t* parent : {L"updates", L"my.updates"}) {
        ScratchFolder folder;
        const std::wstring updates = folder.File(parent) + L"\\";
        for (const wchar_t* name : {L"1.25", L"1.26", L"backup", L"1.x"}) std::filesystem::create_directories(updates + name);
        WriteFileBytes(updates + L"1.27", "a file, not a folder");
        std::optional<std::vector<std::wstring>> list = UpdaterUtils::GetVersionFoldersList(updates);
        ASSERT_TRUE(list.has_value());
        std::sort(list->begin(), list->end());
        EXPECT_EQ(*list, (std::vector<std::wstring>{L"1.25", L"1.26"}));
    }
}

// The project's extractor as "7z.exe" in a program folder, and archives made by its archiver.
class ChangeText : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(program.Root());
        std::filesystem::copy_file(WindowsPath(Wide(SEVENZIP_PROGRAM)), program.File(L"7z.exe"));
    }
    static std::wstring Wide(const std::string& aText) { return std::wstring(aText.begin(), aText.end()); }

    // A RAR archive holding aContent as aName, encrypted with the archive password.
    std::string MakeArchive(const std::wstring& aName, const std::string& aContent) const
    {
        ScratchFolder source;
        WriteFileBytes(source.File(aName), aContent);
        const std::wstring archive = source.File(L"made.rar");
        DWORD exitCode = 1;
        test_support::RunAndCapture(L"\"" + WindowsPath(Wide(RAR_PROGRAM)) + L"\" a -p" +
                                        UpdaterUtils::kArchivePassword + L" -ep1 \"" + archive + L"\" \"" +
                                        source.File(aName) + L"\"",
                                    &exitCode);
        EXPECT_EQ(exitCode, 0u);
        return ReadFileBytes(archive);
    }

    ScratchFolder program;
};

TEST_F(ChangeText, UnpacksBesideTheArchiveAndDeletesTheText)
{
    const struct {
        const char* name;
        std::string content;
        std::wstring text;
    } cases[] = {
        {"ANSI lines", "Fixed: totals\r\nNew: export", L"Fixed: totals\r\nNew: export\r\n"},
        {"UTF-8 with mark", "\xEF\xBB\xBF\xD0\x98\xD1\x81\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xBE\n",
         L"\x0418\x0441\x043F\x0440\x0430\x0432\x043B\x0435\x043D\x043E\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder updates;
        WriteFileBytes(updates.File(L"CHANGE.TXT.rar"), MakeArchive(L"CHANGE.TXT", c.content));
        EXPECT_EQ(UpdaterUtils::GetChangeText(program.Path(), updates.File(L"CHANGE.TXT")), c.text);
        EXPECT_FALSE(std::filesystem::exists(updates.File(L"CHANGE.TXT")));
        EXPECT_TRUE(std::filesystem::exists(updates.File(L"CHANGE.TXT.rar")));
    }
}

TEST_F(ChangeText, NoArchiveGivesNoText)
{
    ScratchFolder updates;
    EXPECT_EQ(UpdaterUtils::GetChangeText(program.Path(), updates.File(L"CHANGE.TXT")), L"");
}

// The whole road: check, download the offered version's archive, unpack, read.
class UpdateChangesFileText : public ChangeText {
protected:
    void SetUp() override
    {
        if (!ServersRunning()) GTEST_SKIP() << "the update test servers are not running (fixture update_servers)";
        ChangeText::SetUp();
        RemoveTree();
        key.SetText(L"Platform", L"1");
        key.SetText(L"Version", L"25");
        key.SetText(L"Build", L"7");
        key.SetText(UpdateServer::kAddressValueName, Servers().https);
    }
    void TearDown() override
    {
        if (ServersRunning()) RemoveTree();
    }
    void Serve(const std::string& aPath, const std::string& aBytes) const
    {
        const std::filesystem::path file = std::filesystem::path(Servers().documentRoot) / aPath;
        std::filesystem::create_directories(file.parent_path());
        WriteFileBytes(file.wstring(), aBytes);
    }
    void RemoveTree() const { std::filesystem::remove_all(std::filesystem::path(Servers().documentRoot) / "down"); }
    static std::string LastLogLine(const std::wstring& aUpdatesPath)
    {
        std::istringstream text(ReadFileBytes(aUpdatesPath + L"Updates.log"));
        std::string line, last;
        while (std::getline(text, line)) last = line;
        if (!last.empty() && last.back() == '\r') last.pop_back();
        const size_t stamp = last.find("   ");
        return stamp == std::string::npos ? last : last.substr(stamp + 3);
    }

    ScratchProductKey key;
    ScratchFolder updates;
};

TEST_F(UpdateChangesFileText, ReturnsTheOfferedVersionsChangeText)
{
    Serve(kRoot + "verinfo/verinfo.ini", "[VersionData]\r\nVersion=1.26\r\nBuild=3\r\n");
    Serve(kRoot + "1.26/Zips/CHANGE.TXT.rar", MakeArchive(L"CHANGE.TXT", "New: the export to a spreadsheet\r\n"));
    const size_t logged = LineCount(Servers().nginxRequests);
    EXPECT_EQ(UpdaterUtils::GetUpdateChangesFileText(program.Path(), updates.Path(), TUpdateType::utVersion, false, L""),
              L"New: the export to a spreadsheet\r\n");
    EXPECT_NE(LinesAfter(Servers().nginxRequests, logged).find("GET /" + kRoot + "1.26/Zips/CHANGE.TXT.rar "),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(updates.File(L"CHANGE.TXT")));
    EXPECT_FALSE(std::filesystem::exists(updates.File(L"CHANGE.TXT.rar")));
    EXPECT_TRUE(std::filesystem::exists(updates.File(L"verinfo.ini")));
    EXPECT_EQ(LastLogLine(updates.Path()), "Info: Change txt file is successfully readed");
}

TEST_F(UpdateChangesFileText, GoesThroughTheProxyOfTheSettingsFile)
{
    Serve(kRoot + "verinfo/verinfo.ini", "[VersionData]\r\nVersion=1.26\r\nBuild=3\r\n");
    Serve(kRoot + "1.26/Zips/CHANGE.TXT.rar", MakeArchive(L"CHANGE.TXT", "Through the proxy\r\n"));
    // The proxy speaks plain HTTP to the server; the address of the server comes from the product key.
    key.SetText(UpdateServer::kAddressValueName, Servers().http);
    WriteFileBytes(updates.File(L"settings.ini"),
               "[PSettings]\r\nPAccess=1\r\nAuth=1\r\nP1=" + kScrambledUser + "\r\nP2=" + kScrambledPassword +
                   "\r\n[ProxySettings]\r\nServer=" + std::string(Servers().proxyHost.begin(), Servers().proxyHost.end()) +
                   "\r\nPort=" + std::to_string(Servers().proxyPort) + "\r\n");
    const size_t proxied = LineCount(Servers().proxyLog);
    EXPECT_EQ(UpdaterUtils::GetUpdateChangesFileText(program.Path(), updates.Path(), TUpdateType::utVersion, false,
                                                     updates.File(L"settings.ini")),
              L"Through the proxy\r\n");
    EXPECT_NE(LinesAfter(Servers().proxyLog, proxied).find("Zips/CHANGE.TXT.rar"), std::string::npos);
}

TEST_F(UpdateChangesFileText, AnArchiveThatCannotBeUnpackedIsFetchedAgainByTheNextCall)
{
    Serve(kRoot + "verinfo/verinfo.ini", "[VersionData]\r\nVersion=1.26\r\nBuild=3\r\n");
    const std::string good = MakeArchive(L"CHANGE.TXT", "Fixed: the second call\r\n");
    // The first answer is damaged: the archive's bytes with its middle overwritten.
    std::string damaged = good;
    for (size_t i = damaged.size() / 3; i < 2 * damaged.size() / 3; ++i) damaged[i] = '\x5A';
    Serve(kRoot + "1.26/Zips/CHANGE.TXT.rar", damaged);
    EXPECT_EQ(UpdaterUtils::GetUpdateChangesFileText(program.Path(), updates.Path(), TUpdateType::utVersion, false, L""),
              L"");
    EXPECT_FALSE(std::filesystem::exists(updates.File(L"CHANGE.TXT.rar")));

    Serve(kRoot + "1.26/Zips/CHANGE.TXT.rar", good);
    EXPECT_EQ(UpdaterUtils::GetUpdateChangesFileText(program.Path(), updates.Path(), TUpdateType::utVersion, false, L""),
              L"Fixed: the second call\r\n");
    EXPECT_EQ(LastLogLine(updates.Path()), "Info: Change txt file is successfully readed");
}

enum class TOutcome { Text, HttpClient, Download };

TEST_F(UpdateChangesFileText, FailuresAsTheCallerSeesThem)
{
    const struct {
        const char* name;
        bool archiveOnServer;
        std::string archiveContent;
        bool oldArchiveLocally;
        TOutcome outcome;
        int code;
        std::string lastLogLine;  // a prefix
    } cases[] = {
        {"archive missing on the server", false, "", false, TOutcome::HttpClient, 1,
         "Error: 1: Server error 404: Not Found"},
        {"an old archive in the way", true, "text", true, TOutcome::Download, 1,
         "Error: 1: Change txt file is corrupted!"},
        {"an empty change text: no text, the archive is removed", true, "", false, TOutcome::Text, 0,
         "Info: File "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTree();
        ScratchFolder folder;
        Serve(kRoot + "verinfo/verinfo.ini", "[VersionData]\r\nVersion=1.26\r\nBuild=3\r\n");
        if (c.archiveOnServer) Serve(kRoot + "1.26/Zips/CHANGE.TXT.rar", MakeArchive(L"CHANGE.TXT", c.archiveContent));
        if (c.oldArchiveLocally) WriteFileBytes(folder.File(L"CHANGE.TXT.rar"), "old");
        int code = -1;
        std::wstring text = L"-";
        try {
            text = UpdaterUtils::GetUpdateChangesFileText(program.Path(), folder.Path(), TUpdateType::utVersion, false,
                                                          L"");
            code = 0;
            EXPECT_EQ(c.outcome, TOutcome::Text);
        } catch (const THTTPClientException& e) {
            EXPECT_EQ(c.outcome, TOutcome::HttpClient) << e.what();
            code = static_cast<int>(e.ErrorCode());
        } catch (const TDownloadException& e) {
            EXPECT_EQ(c.outcome, TOutcome::Download) << e.what();
            code = static_cast<int>(e.ErrorCode());
        }
        EXPECT_EQ(code, c.code);
        if (c.outcome == TOutcome::Text) {
            EXPECT_EQ(text, L"");
            EXPECT_FALSE(std::filesystem::exists(folder.File(L"CHANGE.TXT.rar")));
        }
        EXPECT_EQ(LastLogLine(folder.Path()).substr(0, c.lastLogLine.size()), c.lastLogLine);
    }
}

}  // namespace
