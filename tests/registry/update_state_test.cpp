// The updater's state values in the product key.
#include "Keltrix.Updater/UpdaterUtils.h"
#include "Keltrix.Vcl.Utils/ConvertError.h"
#include "WinTestSupport.h"
#include "platform/RegistryKey.h"

#include <gtest/gtest.h>

namespace {
using test_support::ScratchProductKey;

class UpdateState : public testing::Test {
protected:
    ScratchProductKey key;
};

TEST_F(UpdateState, WithoutAKeyEveryGetterGivesItsTypesLastValue)
{
    EXPECT_EQ(UpdaterUtils::GetUpdateStateFromRegistry(), TUpdateState::usFinished);
    EXPECT_EQ(UpdaterUtils::GetUpdateTypeFromRegistry(), TUpdateType::utNone);
    EXPECT_EQ(UpdaterUtils::GetBackupStateFromReg(), TBackupState::bsNone);
    EXPECT_EQ(UpdaterUtils::GetRestructureStateFromReg(), TRestructureState::rsDeactive);
    EXPECT_EQ(UpdaterUtils::GetScriptExecuterStateFromRegistry(), TScriptExecuterState::seDeactive);
    EXPECT_EQ(UpdaterUtils::GetDownloadedVerInfoFromReg(), L"");
    EXPECT_TRUE(key.Exists());
}

TEST_F(UpdateState, StoredNumbersOutsideTheTypeGiveTheLastValue)
{
    const struct {
        const wchar_t* stored;
        TUpdateState expected;
    } cases[] = {
        {L"0", TUpdateState::usStarted}, {L"1", TUpdateState::usDownloaded}, {L"2", TUpdateState::usFinished},
        {L"7", TUpdateState::usFinished}, {L"-1", TUpdateState::usFinished}, {L"", TUpdateState::usFinished},
        {L" 1", TUpdateState::usDownloaded}, {L"+1", TUpdateState::usDownloaded},
    };
    for (const auto& c : cases) {
        key.SetText(L"UpdateState", c.stored);
        EXPECT_EQ(UpdaterUtils::GetUpdateStateFromRegistry(), c.expected) << testing::PrintToString(std::wstring(c.stored));
    }
    key.SetText(L"Restructure", L"2");
    EXPECT_EQ(UpdaterUtils::GetRestructureStateFromReg(), TRestructureState::rsDeactive);
    key.SetText(L"BackupState", L"1");
    EXPECT_EQ(UpdaterUtils::GetBackupStateFromReg(), TBackupState::bsEnd);
}

TEST_F(UpdateState, BadValuesRaise)
{
    key.SetText(L"UpdateType", L"abc");
    EXPECT_THROW(UpdaterUtils::GetUpdateTypeFromRegistry(), EConvertError);
    key.SetText(L"UpdateType", L"1 ");
    EXPECT_THROW(UpdaterUtils::GetUpdateTypeFromRegistry(), EConvertError);
    key.SetDword(L"BackupState", 1);
    EXPECT_THROW(UpdaterUtils::GetBackupStateFromReg(), ERegistryException);
}

TEST_F(UpdateState, SettersStoreOrdinalsAsText)
{
    UpdaterUtils::SetScriptExecuterStateOnRegistry(TScriptExecuterState::seDeactive);
    UpdaterUtils::SetUpdateTypeOnRegistry(TUpdateType::utVersion);
    UpdaterUtils::SetBackupStateIntoReg(TBackupState::bsStart);
    UpdaterUtils::SetUpdateStateOnRegistry(TUpdateState::usDownloaded);
    UpdaterUtils::SetRestructureStateIntoReg(TRestructureState::rsActive);
    UpdaterUtils::SetDownloadedVerInfoIntoReg(L"5.11.3");
    EXPECT_EQ(key.TextOf(L"ScriptExecuterState"), L"1");
    EXPECT_EQ(key.TextOf(L"UpdateType"), L"1");
    EXPECT_EQ(key.TextOf(L"BackupState"), L"0");
    EXPECT_EQ(key.TextOf(L"UpdateState"), L"1");
    EXPECT_EQ(key.TextOf(L"Restructure"), L"0");
    EXPECT_EQ(key.TextOf(L"DownloadedVersion"), L"5.11.3");
    EXPECT_EQ(UpdaterUtils::GetUpdateTypeFromRegistry(), TUpdateType::utVersion);
    EXPECT_EQ(UpdaterUtils::GetUpdateStateFromRegistry(), TUpdateState::usDownloaded);
    EXPECT_EQ(UpdaterUtils::GetDownloadedVerInfoFromReg(), L"5.11.3");
}

TEST_F(UpdateState, ResetAfterInstallationAndDeactivation)
{
    UpdaterUtils::SetDownloadedVerInfoIntoReg(L"5.11.3");
    UpdaterUtils::ResetUpdateStateAfterInstallation();
    EXPECT_EQ(key.TextOf(L"UpdateType"), L"2");
    EXPECT_EQ(key.TextOf(L"UpdateState"), L"2");
    EXPECT_EQ(key.TextOf(L"BackupState"), L"2");
    EXPECT_EQ(key.TextOf(L"Restructure"), L"0");
    EXPECT_EQ(key.TextOf(L"ScriptExecuterState"), L"0");
    EXPECT_EQ(key.TypeOf(L"DownloadedVersion"), static_cast<DWORD>(REG_SZ));  // present, empty
    EXPECT_EQ(key.TextOf(L"DownloadedVersion"), L"");
    EXPECT_EQ(UpdaterUtils::GetRestructureStateFromReg(), TRestructureState::rsActive);
    EXPECT_EQ(UpdaterUtils::GetScriptExecuterStateFromRegistry(), TScriptExecuterState::seActive);

    UpdaterUtils::DeactivateRegistryParams();
    EXPECT_EQ(key.TextOf(L"ScriptExecuterState"), L"1");
    EXPECT_EQ(key.TextOf(L"Restructure"), L"0");
    EXPECT_EQ(key.TextOf(L"UpdateState"), L"2");
    EXPECT_EQ(key.TextOf(L"UpdateType"), L"2");
}

// From a key where every value differs from what the deactivation writes, so a
// wrong or missing write to any of the six values shows.
TEST_F(UpdateState, DeactivationWritesThreeValuesAndLeavesThreeAlone)
{
    const struct {
        const wchar_t* name;
        const wchar_t* before;
        const wchar_t* after;
    } values[] = {
        {L"UpdateState", L"0", L"2"},       {L"UpdateType", L"1", L"2"},
        {L"ScriptExecuterState", L"0", L"1"}, {L"BackupState", L"1", L"1"},
        {L"Restructure", L"0", L"0"},       {L"DownloadedVersion", L"5.11.3", L"5.11.3"},
    };
    for (const auto& v : values) key.SetText(v.name, v.before);
    UpdaterUtils::DeactivateRegistryParams();
    for (const auto& v : values) {
        EXPECT_EQ(key.TypeOf(v.name), static_cast<DWORD>(REG_SZ)) << testing::PrintToString(std::wstring(v.name));
        EXPECT_EQ(key.TextOf(v.name), v.after) << testing::PrintToString(std::wstring(v.name));
    }
}
}  // namespace
