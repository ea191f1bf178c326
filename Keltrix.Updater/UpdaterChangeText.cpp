// The change text of the offered version and of an archive already on disk.
#include "Keltrix.Updater/UpdaterUtils.h"

#include "Keltrix.Updater/DownloadException.h"
#include "Keltrix.Updater/UpdateChecker.h"
#include "Keltrix.Updater/UpdateFiles.h"
#include "Keltrix.Updater/UpdateServer.h"
#include "Keltrix.Vcl.Utils/ExtractWith7Zip.h"
#include "Keltrix.Vcl.Utils/FileIOUtils.h"
#include "Keltrix.Vcl.Utils/TextConv.h"
#include "Keltrix.Vcl.Utils/TextFile.h"
#include "Logger/Logger.h"
#include "platform/FileSystem.h"

#include <memory>

namespace {
// The text of a file as lines joined by CR LF, each line ended by one.
std::wstring LoadText(const std::wstring& aFileName)
{
    const std::optional<TTextFile> text = ReadTextFile(aFileName);
    if (!text) throw EInOutError(L"Cannot open file " + aFileName, ERROR_FILE_NOT_FOUND);
    return JoinLines(text->lines);
}

void DeleteIgnoringFailure(const std::wstring& aFileName)
{
    try {
        DeleteOneFile(aFileName);
    } catch (const std::exception&) {
    }
}

std::wstring FolderOf(const std::wstring& aFileName)
{
    const size_t separator = aFileName.find_last_of(L"\\/:");
    return separator == std::wstring::npos ? std::wstring() : aFileName.substr(0, separator + 1);
}
}  // namespace

std::wstring UpdaterUtils::GetUpdateChangesFileText(const std::wstring& aAppPath, const std::wstring& aUpdatesPath,
                                                    TUpdateType aUpdateType, bool aUseTestURL,
                                                    const std::wstring& ASettingsFilePath)
{
    TProxySettings proxy;
    if (!ASettingsFilePath.empty()) proxy = GetProxySettings(ASettingsFilePath);
    auto client = std::make_shared<TAcHTTPClient>();
    std::unique_ptr<TUpdateChecker> checker;
    if (!proxy.Host.empty()) {
        client->SetProxySettings(proxy);
        checker = std::make_unique<TUpdateChecker>(aUpdatesPath, client, aUseTestURL);
    } else {
        checker = std::make_unique<TUpdateChecker>(aUpdatesPath, nullptr, aUseTestURL);
    }
    TLogger log(aUpdatesPath, TBaseUpdater::kLogFileName);

    const std::wstring changeText = aUpdatesPath + kChangeTextFileName;
    const std::wstring archive = changeText + L".rar";
    bool downloaded = false;
    try {
        DeleteUpdateFile(changeText);
        if (checker->CheckUpdate(aUpdateType)) {
            const TVersion& version = checker->Version();
            downloaded = checker->DownloadFromServer(std::wstring(UpdateServer::kRootPath) +
                                                         std::to_wstring(version.ActualPlatform()) + L"." +
                                                         std::to_wstring(version.ActualVersion()) + L"/Zips/" +
                                                         kChangeTextFileName + L".rar",
                                                     archive);
        }
        if (downloaded) log.Info(L"File " + archive + L" is downloaded successfully");
    } catch (const THTTPClientException& e) {
        if (e.ErrorCode() != THTTPClientErrorCode::ecFileAlreadyExist) {
            log.Error(std::to_wstring(static_cast<int>(e.ErrorCode())) + L": " + e.Message());
            throw THTTPClientException(e.Message(), e.ErrorCode());
        }
        log.Warn(L"File " + archive + L" has been downloaded before");
    } catch (const std::exception& e) {
        const std::wstring message = Utf8ToWide(e.what());
        log.Error(message);
        throw THTTPClientException(message, THTTPClientErrorCode::ecUnidefinedError);
    }

    if (!downloaded || !FileExists(archive)) {
        const std::wstring message = L"Change txt file is corrupted!";
        log.Error(std::to_wstring(static_cast<int>(TDownloadErrorCode::decConfigFileCorrupted)) + L": " + message);
        throw TDownloadException(message, TDownloadErrorCode::decConfigFileCorrupted);
    }
    std::wstring result;
    if (ExtractWith7Zip(aAppPath, archive, kChangeTextFileName, aUpdatesPath, kArchivePassword) &&
        FileExists(changeText)) {
        result = LoadText(changeText);
        DeleteIgnoringFailure(changeText);
        DeleteIgnoringFailure(archive);
        log.Info(L"Change txt file is successfully readed");
    } else {
        // An archive that cannot be unpacked would stand in the way of every later
        // download of it; without it the next call fetches it again.
        DeleteIgnoringFailure(archive);
    }
    return result;
}

std::wstring UpdaterUtils::GetChangeText(const std::wstring& aAppPath, const std::wstring& aFilePath)
{
    if (!ExtractWith7Zip(aAppPath, aFilePath + L".rar", L"*.*", FolderOf(aFilePath), kArchivePassword)) return {};
    std::wstring text = LoadText(aFilePath);
    DeleteUpdateFile(aFilePath);
    return text;
}
