// The updater's state values in the product key (Windows only).
#include "Keltrix.Updater/UpdaterUtils.h"

#include "Keltrix.Vcl.Utils/IntText.h"
#include "Keltrix.Vcl.Utils/OtherUtils.h"

namespace {
void WriteStateValue(const wchar_t* aName, const std::wstring& aText)
{
    OtherUtils::RegWriteString(HKEY_CURRENT_USER, UpdaterUtils::kProductKeyPath, aName, aText);
}

template <typename TEnum>
void WriteEnumValue(const wchar_t* aName, TEnum aValue)
{
    WriteStateValue(aName, std::to_wstring(static_cast<unsigned>(aValue)));
}

// An empty value, or a number that is no ordinal of the type, gives aLast, the
// type's last value; a text that is no whole number raises EConvertError.
template <typename TEnum>
TEnum ReadEnumValue(const wchar_t* aName, TEnum aLast)
{
    const std::wstring text = OtherUtils::RegGetString(HKEY_CURRENT_USER, UpdaterUtils::kProductKeyPath, aName, true);
    if (text.empty()) return aLast;
    const int32_t number = DecimalToInt(text);
    if (number < 0 || number > static_cast<int32_t>(aLast)) return aLast;
    return static_cast<TEnum>(number);
}
}

void UpdaterUtils::SetScriptExecuterStateOnRegistry(TScriptExecuterState aSE)
{
    WriteEnumValue(L"ScriptExecuterState", aSE);
}

void UpdaterUtils::SetUpdateTypeOnRegistry(TUpdateType aUpdateType) { WriteEnumValue(L"UpdateType", aUpdateType); }

void UpdaterUtils::SetBackupStateIntoReg(TBackupState aBackupState) { WriteEnumValue(L"BackupState", aBackupState); }

void UpdaterUtils::SetUpdateStateOnRegistry(TUpdateState aUpdateState)
{
    WriteEnumValue(L"UpdateState", aUpdateState);
}

void UpdaterUtils::SetRestructureStateIntoReg(TRestructureState aResState)
{
    WriteEnumValue(L"Restructure", aResState);
}

void UpdaterUtils::SetDownloadedVerInfoIntoReg(const std::wstring& aVersion)
{
    WriteStateValue(L"DownloadedVersion", aVersion);
}

TScriptExecuterState UpdaterUtils::GetScriptExecuterStateFromRegistry()
{
    return ReadEnumValue(L"ScriptExecuterState", TScriptExecuterState::seDeactive);
}

TUpdateState UpdaterUtils::GetUpdateStateFromRegistry()
{
    return ReadEnumValue(L"UpdateState", TUpdateState::usFinished);
}

TUpdateType UpdaterUtils::GetUpdateTypeFromRegistry() { return ReadEnumValue(L"UpdateType", TUpdateType::utNone); }

TBackupState UpdaterUtils::GetBackupStateFromReg() { return ReadEnumValue(L"BackupState", TBackupState::bsNone); }

TRestructureState UpdaterUtils::GetRestructureStateFromReg()
{
    return ReadEnumValue(L"Restructure", TRestructureState::rsDeactive);
}

std::wstring UpdaterUtils::GetDownloadedVerInfoFromReg()
{
    return OtherUtils::RegGetString(HKEY_CURRENT_USER, kProductKeyPath, L"DownloadedVersion", true);
}

void UpdaterUtils::DeactivateRegistryParams()
{
    SetUpdateStateOnRegistry(TUpdateState::usFinished);
    SetUpdateTypeOnRegistry(TUpdateType::utNone);
    SetScriptExecuterStateOnRegistry(TScriptExecuterState::seDeactive);
}

void UpdaterUtils::ResetUpdateStateAfterInstallation()
{
    SetUpdateTypeOnRegistry(TUpdateType::utNone);
    SetUpdateStateOnRegistry(TUpdateState::usFinished);
    SetBackupStateIntoReg(TBackupState::bsNone);
    SetRestructureStateIntoReg(TRestructureState::rsActive);
    SetScriptExecuterStateOnRegistry(TScriptExecuterState::seActive);
    SetDownloadedVerInfoIntoReg(L"");
}
