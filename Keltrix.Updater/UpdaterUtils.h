#pragma once
#include "Keltrix.Updater/ArchivePassword.h"
#include "Keltrix.Updater/UpdaterTypes.h"
#include "platform/WinHttpClient.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Version texts and the updater's state values in the product key; a class of
// class-level operations, never instantiated.
class UpdaterUtils {
public:
    UpdaterUtils() = delete;

    // The product key shared with the installed product and its updater.
    static constexpr const wchar_t* kProductKeyPath = L"SOFTWARE\\TVX\\Corvello";
    // The manifest file name, appended directly to a folder path.
    static constexpr const wchar_t* kManifestFileName = L"verinfo.ini";
    static constexpr const wchar_t* kVersionSection = L"VersionData";
    // Opens the product's archives: the payload's and the change texts'.
    static constexpr const wchar_t* kArchivePassword = kProductArchivePassword;
    // The change text of a version, and its archive with ".rar" appended.
    static constexpr const wchar_t* kChangeTextFileName = L"CHANGE.TXT";

    // "platform.version.build" in decimal.
    static std::wstring FullVersionText(int32_t aPlatform, int32_t aVersion, int32_t aBuild);

    // Splits "platform.version.build"; parts beyond the third dot are ignored, and
    // each part gives the value of its leading digits (0 when it has none).
    static void VersionSeparator(const std::wstring& aVersion, int32_t& oPlatform, int32_t& oVersion,
                                 int32_t& oBuild);
    // The full version text of the manifest in folder aFilePath; "0.0" without one.
    static std::wstring GetVersionInfoFromFile(const std::wstring& aFilePath);
    // Decided by the middle (version) numbers alone.
    static TUpdateType GetUpdateTypeFromVersions(const std::wstring& aVersion1, const std::wstring& aVersion2);
    static TUpdateType GetUpdateTypeFromVersionFiles(const std::wstring& aVersionFilePath1,
                                                     const std::wstring& aVersionFilePath2);
    // With aCheckFlag the builds are not compared.
    static TVersionEqualType VersionEqualChecker(const std::wstring& aVersion1, const std::wstring& aVersion2,
                                                 bool aCheckFlag);
    // outValue becomes the number when the text passes the digit test, else 0.
    static void GetCorrectVersionData(const std::wstring& aValue, int32_t& outValue);

    // Update-state values of the product key (Windows only).
    static void SetScriptExecuterStateOnRegistry(TScriptExecuterState aSE);
    static void SetUpdateTypeOnRegistry(TUpdateType aUpdateType);
    static void SetBackupStateIntoReg(TBackupState aBackupState);
    static void SetUpdateStateOnRegistry(TUpdateState aUpdateState);
    static void SetRestructureStateIntoReg(TRestructureState aResState);
    static void SetDownloadedVerInfoIntoReg(const std::wstring& aVersion);
    static TScriptExecuterState GetScriptExecuterStateFromRegistry();
    static TUpdateState GetUpdateStateFromRegistry();
    static TUpdateType GetUpdateTypeFromRegistry();
    static TBackupState GetBackupStateFromReg();
    static TRestructureState GetRestructureStateFromReg();
    static std::wstring GetDownloadedVerInfoFromReg();
    // Marks the update as finished with no update pending and the script executer off.
    static void DeactivateRegistryParams();
    // The state an installed version starts from, written at the end of an installation.
    static void ResetUpdateStateAfterInstallation();

    // Change texts, version folders and proxy settings (Windows only).
    //
    // Checks for an update and returns the change text of the offered version, which
    // the server keeps as "CHANGE.TXT" in a RAR archive in the version's "Zips" folder;
    // empty when the archive cannot be unpacked. aAppPath holds "7z.exe";
    // aSettingsFilePath (may be empty) holds the proxy settings.
    static std::wstring GetUpdateChangesFileText(const std::wstring& aAppPath, const std::wstring& aUpdatesPath,
                                                 TUpdateType aUpdateType, bool aUseTestURL,
                                                 const std::wstring& ASettingsFilePath);
    // The proxy of the settings file; an empty record (no proxy) when it is off. A
    // port that is no number raises EConvertError.
    static TProxySettings GetProxySettings(const std::wstring& ASettingsFilePath);
    // The names of the version folders ("1.25") in the updates folder, in the file
    // system's order; nothing when the folder cannot be listed.
    static std::optional<std::vector<std::wstring>> GetVersionFoldersList(const std::wstring& aUpdatesPath);
    // Unpacks aFilePath + ".rar" beside it and returns the text of aFilePath, which is
    // then deleted; empty when unpacking failed.
    static std::wstring GetChangeText(const std::wstring& aAppPath, const std::wstring& aFilePath);
};
