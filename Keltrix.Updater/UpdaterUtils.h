#pragma once
#include "Keltrix.Updater/UpdaterTypes.h"

#include <cstdint>
#include <string>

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
};
