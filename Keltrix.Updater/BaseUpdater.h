#pragma once
// What every updater object needs: the local updates folder, the switch to the
// server's test tree, the version record and the HTTP client; and the downloads of
// the version manifest and of the service-status file.
#include "AcHTTPClient/AcHTTPClient.h"
#include "Keltrix.Updater/UpdaterTypes.h"
#include "Keltrix.Updater/Version.h"

#include <memory>
#include <string>

class TBaseUpdater {
public:
    // aUpdatesPath ends with a separator; an empty one raises "Updates folder is not
    // set!". Without a client the updater makes its own. Updaters that share a client
    // (CloneProps) keep it alive together.
    TBaseUpdater(const std::wstring& aUpdatesPath, std::shared_ptr<TAcHTTPClient> aAcHttpClient, bool aUseTestURL);
    virtual ~TBaseUpdater() = default;

    TVersion& Version() { return *fVersion; }
    void SetVersion(const TVersion& aValue) { *fVersion = aValue; }
    const std::wstring& UpdatesPath() const { return fUpdatesPath; }
    void SetUpdatesPath(const std::wstring& aValue) { fUpdatesPath = aValue; }
    const std::shared_ptr<TAcHTTPClient>& HTTPClient() const { return fAcHTTPClient; }
    // Scheme, host and port of the update server; read from the configuration at creation.
    const std::wstring& ServerAddress() const { return fServerAddress; }
    void SetServerAddress(const std::wstring& aValue) { fServerAddress = aValue; }

    // Copies the installed and offered versions, the full version text and the install
    // folder into aUpdater's record, and lets it share this updater's HTTP client.
    void CloneProps(TBaseUpdater& aUpdater) const;

    // aPath is a path on the update server; with the test switch the production tree
    // in it is replaced by the test tree. The result is the client's.
    bool DownloadFromServer(const std::wstring& aPath, const std::wstring& aDestFileName);
    // True when the service-status file is on the server.
    bool DownloadServInfo();
    // Fetches and reads the manifest that aCheckerType selects.
    bool DownloadVersionInfo(TUpdateType aCheckerType);

    static constexpr const wchar_t* kLogFileName = L"Updates.log";
    static constexpr const wchar_t* kServInfoFileName = L"servinfo.ini";
    // Where the next version's manifest arrives before it replaces "verinfo.ini".
    static constexpr const wchar_t* kStepManifestFileName = L"verinfo.step.ini";

protected:
    void InitFields(const std::wstring& aUpdatesPath, bool aCheckPath, bool aUseTestURL);

private:
    // Reads the offered version from the downloaded manifest.
    void ReadVersionFile(class TLogger& aLog);
    // Takes the offered platform, version and build and logs that the manifest was read.
    void SetOffered(int32_t aPlatform, int32_t aVersion, int32_t aBuild, TLogger& aLog);

    bool fUseTestURL = false;
    std::unique_ptr<TVersion> fVersion;
    std::shared_ptr<TAcHTTPClient> fAcHTTPClient;
    std::wstring fUpdatesPath;
    std::wstring fServerAddress;
};
