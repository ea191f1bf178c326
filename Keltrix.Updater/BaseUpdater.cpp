#include "Keltrix.Updater/BaseUpdater.h"

#include "Keltrix.Updater/DownloadException.h"
#include "Keltrix.Updater/UpdateFiles.h"
#include "Keltrix.Updater/UpdateServer.h"
#include "Keltrix.Updater/UpdaterUtils.h"
#include "Keltrix.Vcl.Utils/IniFileUtils.h"
#include "Keltrix.Vcl.Utils/IntText.h"
#include "Keltrix.Vcl.Utils/TextConv.h"
#include "Logger/Logger.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/TextTrim.h"
#include "platform/WholeFile.h"

#include <optional>
#include <stdexcept>

namespace {
std::wstring FolderName(int32_t aPlatform, int32_t aVersion)
{
    return std::to_wstring(aPlatform) + L"." + std::to_wstring(aVersion);
}

std::wstring CodeText(THTTPClientErrorCode aCode)
{
    return std::to_wstring(static_cast<int>(aCode));
}

struct TOfferedVersion {
    int32_t platform, version, build;
};

// "Version" gives the platform from its first character and the version from the
// (up to nine) characters after the first dot; "Build" gives the build.
TOfferedVersion ReadOfferedVersion(const std::wstring& aManifest)
{
    const std::wstring version =
        IniFileUtils::IniFileStringReader(aManifest, UpdaterUtils::kVersionSection, L"Version", L"0.0");
    const std::wstring build = IniFileUtils::IniFileStringReader(aManifest, UpdaterUtils::kVersionSection, L"Build", L"0");
    const size_t dot = version.find(L'.');
    const std::wstring versionPart = dot == std::wstring::npos ? version.substr(0, 9) : version.substr(dot + 1, 9);
    return {DecimalToInt(Trimmed(version.substr(0, 1), TBlanks::Spaces)),
            DecimalToInt(Trimmed(versionPart, TBlanks::Spaces)), DecimalToInt(build)};
}
}  // namespace

TBaseUpdater::TBaseUpdater(const std::wstring& aUpdatesPath, std::shared_ptr<TAcHTTPClient> aAcHttpClient,
                           bool aUseTestURL)
{
    InitFields(aUpdatesPath, true, aUseTestURL);
    fAcHTTPClient = aAcHttpClient ? std::move(aAcHttpClient) : std::make_shared<TAcHTTPClient>();
    fServerAddress = UpdateServer::Address();
}

void TBaseUpdater::InitFields(const std::wstring& aUpdatesPath, bool aCheckPath, bool aUseTestURL)
{
    if (aCheckPath && aUpdatesPath.empty()) throw std::runtime_error("Updates folder is not set!");
    fUpdatesPath = aUpdatesPath;
    fUseTestURL = aUseTestURL;
    fVersion = std::make_unique<TVersion>();
}

void TBaseUpdater::CloneProps(TBaseUpdater& aUpdater) const
{
    TVersion& target = *aUpdater.fVersion;
    target.SetCurrentPlatform(fVersion->CurrentPlatform());
    target.SetCurrentVersion(fVersion->CurrentVersion());
    target.SetCurrentBuild(fVersion->CurrentBuild());
    target.SetActualPlatform(fVersion->ActualPlatform());
    target.SetActualVersion(fVersion->ActualVersion());
    target.SetActualBuild(fVersion->ActualBuild());
    target.SetFullVersion(fVersion->FullVersion());
    target.SetInstallPath(fVersion->InstallPath());
    aUpdater.fAcHTTPClient = fAcHTTPClient;
}

bool TBaseUpdater::DownloadFromServer(const std::wstring& aPath, const std::wstring& aDestFileName)
{
    std::wstring address = fServerAddress + aPath;
    if (fUseTestURL) {
        const std::wstring root = UpdateServer::kRootPath;
        const std::wstring testRoot = UpdateServer::kTestRootPath;
        for (size_t pos = address.find(root); pos != std::wstring::npos; pos = address.find(root, pos + testRoot.size()))
            address.replace(pos, root.size(), testRoot);
    }
    return fAcHTTPClient->Download(address, aDestFileName);
}

bool TBaseUpdater::DownloadServInfo()
{
    const std::wstring servInfo = fUpdatesPath + kServInfoFileName;
    DeleteWithDownloadLeftovers(servInfo);
    const bool downloaded =
        DownloadFromServer(std::wstring(UpdateServer::kRootPath) + L"/verinfo/" + kServInfoFileName, servInfo);
    return downloaded && FileExists(servInfo);
}

bool TBaseUpdater::DownloadVersionInfo(TUpdateType aCheckerType)
{
    TLogger log(fUpdatesPath, kLogFileName);
    const std::wstring manifest = fUpdatesPath + UpdaterUtils::kManifestFileName;
    const std::wstring root = UpdateServer::kRootPath;
    bool downloaded = false;
    try {
        DeleteWithDownloadLeftovers(manifest);
        const std::wstring path =
            aCheckerType == TUpdateType::utVersion
                ? root + L"/verinfo/" + UpdaterUtils::kManifestFileName
                : root + FolderName(fVersion->CurrentPlatform(), fVersion->CurrentVersion()) + L"/" +
                      UpdaterUtils::kManifestFileName;
        downloaded = DownloadFromServer(path, manifest);
        if (downloaded) log.Info(L"File " + manifest + L" is downloaded successfully");
    } catch (const THTTPClientException& e) {
        switch (e.ErrorCode()) {
        case THTTPClientErrorCode::ecFileAlreadyExist:
            log.Warn(L"File " + manifest + L" has been downloaded before");
            downloaded = false;
            break;
        case THTTPClientErrorCode::ecServerError:
            // The status file tells a pause in the service from its absence.
            if (DownloadServInfo()) {
                log.Warn(L"File " + fUpdatesPath + kServInfoFileName + L" successfully downloaded");
                throw THTTPClientException(L"Service is temporarily unavailable",
                                           THTTPClientErrorCode::ecUnidefinedError);
            }
            log.Warn(L"File verinfo.ini not found on Server!");
            throw THTTPClientException(L"Service is unavailable", THTTPClientErrorCode::ecServerError);
        default:
            log.Error(L"code" + CodeText(e.ErrorCode()) + L": " + e.Message());
            throw THTTPClientException(e.Message(), e.ErrorCode());
        }
    } catch (const std::exception& e) {
        const std::wstring message = Utf8ToWide(e.what());
        log.Error(message);
        throw THTTPClientException(message, THTTPClientErrorCode::ecUnidefinedError);
    }

    if (!downloaded || !FileExists(manifest)) {
        const std::wstring message = L"Version config file is not downloaded!";
        log.Error(L"code" + std::to_wstring(static_cast<int>(TDownloadErrorCode::decFileNotDownloaded)) + L": " +
                  message);
        throw TDownloadException(message, TDownloadErrorCode::decFileNotDownloaded);
    }
    ReadVersionFile(log);

    // Updates go one version at a time: when the server is two or more versions
    // ahead, the version right after the installed one is offered instead.
    if (fVersion->ActualVersion() - fVersion->CurrentVersion() > 1) {
        // The next version's manifest arrives under a name of its own and replaces
        // "verinfo.ini" only once it is complete and readable; otherwise the newest
        // version's manifest and values stay together.
        const std::wstring stepManifest = fUpdatesPath + kStepManifestFileName;
        try {
            DeleteWithDownloadLeftovers(stepManifest);
            const std::wstring path = root + L"/" +
                                      FolderName(fVersion->CurrentPlatform(), fVersion->CurrentVersion() + 1) + L"/" +
                                      UpdaterUtils::kManifestFileName;
            if (DownloadFromServer(path, stepManifest) && FileExists(stepManifest)) {
                const TOfferedVersion offered = ReadOfferedVersion(stepManifest);
                const std::optional<std::string> bytes = ReadWholeFile(stepManifest);
                if (bytes) {
                    ReplaceWholeFile(manifest, *bytes);
                    SetOffered(offered.platform, offered.version, offered.build, log);
                }
            }
        } catch (...) {
            // The newest version's values stay.
        }
        DeleteFileAt(stepManifest);
    }
    return true;
}

void TBaseUpdater::ReadVersionFile(TLogger& aLog)
{
    const TOfferedVersion offered = ReadOfferedVersion(fUpdatesPath + UpdaterUtils::kManifestFileName);
    SetOffered(offered.platform, offered.version, offered.build, aLog);
}

void TBaseUpdater::SetOffered(int32_t aPlatform, int32_t aVersion, int32_t aBuild, TLogger& aLog)
{
    // All three values change together or not at all.
    fVersion->SetActualPlatform(aPlatform);
    fVersion->SetActualVersion(aVersion);
    fVersion->SetActualBuild(aBuild);
    aLog.Info(L"Version file is successfully readed");
}
