// The installation mode found on entering the Welcome page: what the registry
// records, whether the product's executable is there, and the offered version.
#include "WizardTestSupport.h"

#include "installer/DriveProbe.h"
#include "installer/StartNotice.h"
#include "installer/WizardTexts.h"

namespace {

class WizardModesTest : public WizardTest {
protected:
    void RecordInstalled(const std::wstring& aPlatform, const std::wstring& aVersion, const std::wstring& aBuild,
                         const std::wstring& aPath)
    {
        fProductKey.RecordInstalledVersion(aPlatform, aVersion, aBuild, aPath);
    }

    test_support::ScratchFolder fInstalled;
};

const wchar_t* const NewInstallFinish = L"Мастер установки успешно завершил установку программы на Ваш компьютер.";
const wchar_t* const UpdatedFinish = L"Мастер установки успешно обновил программу на Вашем компьютере.";

TEST_F(WizardModesTest, NothingInstalledOffersANewInstallation)
{
    OpenWizard();
    EXPECT_EQ(TextOf(Controls().lbl2), L"Мастер установки произведет ");
    EXPECT_EQ(TextOf(Controls().lbl11), L"новую установку");
    EXPECT_EQ(TextOf(Controls().lbl12), L"\"Сорвента\" версия: 5.10.158");
    EXPECT_EQ(TextOf(Controls().lbl5), NewInstallFinish);
    EXPECT_TRUE(Enabled(Controls().Diredt1));
    const std::wstring folder = TextOf(Controls().Diredt1);
    EXPECT_TRUE(folder == L"D:\\TVX\\" || folder == L"C:\\TVX\\") << testing::PrintToString(folder);
    for (HWND component : {Controls().chkHARV, Controls().chkEImzo, Controls().chkAA})
        EXPECT_TRUE(Checked(component));
}

// The default folder is D:\TVX\ only where the root of D: can be entered.
TEST_F(WizardModesTest, DefaultFolderFollowsDriveD)
{
    const bool driveD = GetDriveSpace(L'D').Ok;
    OpenWizard();
    EXPECT_EQ(TextOf(Controls().Diredt1), driveD ? L"D:\\TVX\\" : L"C:\\TVX\\");
}

TEST_F(WizardModesTest, AnotherVersionInstalledOffersAnUpdate)
{
    struct {
        const wchar_t* Platform;
        const wchar_t* Version;
        const wchar_t* Build;
    } const installed[] = {{L"5", L"9", L"100"}, {L"6", L"0", L"1"}, {L"5", L"10", L"159"}};
    fInstalled.WriteFile(L"Harvex\\Harvex.exe", "MZ");
    for (const auto& version : installed) {
        const std::wstring full = std::wstring(version.Platform) + L"." + version.Version + L"." + version.Build;
        SCOPED_TRACE(testing::PrintToString(full));
        RecordInstalled(version.Platform, version.Version, version.Build, fInstalled.Path());
        OpenWizard();
        EXPECT_EQ(TextOf(Controls().lbl2), L"Мастер установки произведёт");
        EXPECT_EQ(TextOf(Controls().lbl11), L"обновление ");
        EXPECT_EQ(TextOf(Controls().lbl12), L"\"Сорвента\" c версии: " + full + L"\r до версии: 5.10.158");
        EXPECT_EQ(TextOf(Controls().lbl5), UpdatedFinish);
        EXPECT_EQ(TextOf(Controls().Diredt1), fInstalled.Path());
        EXPECT_FALSE(Enabled(Controls().Diredt1));
        EXPECT_FALSE(Enabled(Controls().Diredt1Browse));
        EXPECT_TRUE(Checked(Controls().chkHARV));
        EXPECT_FALSE(Checked(Controls().chkEImzo));
        EXPECT_FALSE(Checked(Controls().chkAA));
    }
}

TEST_F(WizardModesTest, SameVersionInstalledOffersARepair)
{
    fInstalled.WriteFile(L"Harvex\\Harvex.exe", "MZ");
    RecordInstalled(L"5", L"10", L"158", fInstalled.Path());
    OpenWizard();
    EXPECT_EQ(TextOf(Controls().lbl2), L"Мастер установки произведёт");
    EXPECT_EQ(TextOf(Controls().lbl11), L"исправление");
    EXPECT_EQ(TextOf(Controls().lbl12), L"\"Сорвента\" версии: 5.10.158");
    EXPECT_EQ(TextOf(Controls().lbl5), UpdatedFinish);
    EXPECT_EQ(TextOf(Controls().Diredt1), fInstalled.Path());
    EXPECT_FALSE(Enabled(Controls().Diredt1));
    EXPECT_FALSE(Checked(Controls().chkEImzo));
    EXPECT_FALSE(Checked(Controls().chkAA));
}

TEST_F(WizardModesTest, RecordedPathWithoutTheProductOffersANewInstallationThere)
{
    RecordInstalled(L"5", L"10", L"158", fInstalled.Path());  // no Harvex.exe there
    OpenWizard();
    EXPECT_EQ(TextOf(Controls().lbl11), L"новую установку");
    EXPECT_EQ(TextOf(Controls().lbl12), L"\"Сорвента\" версия: 5.10.158");
    EXPECT_EQ(TextOf(Controls().lbl5), NewInstallFinish);
    EXPECT_EQ(TextOf(Controls().Diredt1), fInstalled.Path());
    EXPECT_TRUE(Enabled(Controls().Diredt1));
    EXPECT_TRUE(Checked(Controls().chkEImzo));
    EXPECT_TRUE(Checked(Controls().chkAA));
}

// A recorded path without its backslash would run into "Harvex\" when names are appended.
TEST_F(WizardModesTest, RecordedPathGetsItsTrailingBackslash)
{
    std::wstring path = fInstalled.Path();
    path.pop_back();
    RecordInstalled(L"5", L"10", L"158", path);
    OpenWizard();
    EXPECT_EQ(TextOf(Controls().Diredt1), fInstalled.Path());
}

TEST_F(WizardModesTest, ModeIsFixedOnTheFirstEntryOnly)
{
    OpenWizard();
    GoToPage(TfrmMain::pgComponents);
    Press(Controls().chkEImzo);
    // What the registry says now does not change the run any more.
    fInstalled.WriteFile(L"Harvex\\Harvex.exe", "MZ");
    RecordInstalled(L"5", L"10", L"158", fInstalled.Path());
    Press(Controls().btn_Back);
    EXPECT_EQ(TextOf(Controls().lbl11), L"новую установку");
    EXPECT_TRUE(Enabled(Controls().Diredt1));
    EXPECT_FALSE(Checked(Controls().chkEImzo));
}

}  // namespace

namespace {

TEST_F(WizardModesTest, AnInterruptedInstallationIsUndoneInTheRecordedFolderBeforeTheModeIsDecided)
{
    RecordInstalled(L"5", L"10", L"150", fInstalled.Path() + L"TVX");
    fEngine.InterruptedInstallation.Found = true;
    OpenWizard();
    EXPECT_EQ(fEngine.RestoresAsked, std::vector<std::wstring>{fInstalled.Path() + L"TVX\\"});
    EXPECT_EQ(fDialogs.Messages, std::vector<std::wstring>{WizardTexts::InterruptedInstallationUndone});
}

TEST_F(WizardModesTest, FilesTheUndoCouldNotPutBackAreNamedOnceTheWindowHasAppeared)
{
    fEngine.InterruptedInstallation = {true, {fInstalled.Path() + L"Harvex\\Harvex.exe"},
                                       fInstalled.Path() + L"Harvex\\tmp\\Backup\\"};
    OpenWizard();
    ASSERT_EQ(fDialogs.Messages.size(), 1u);
    EXPECT_EQ(fDialogs.Messages[0], InterruptedInstallationNotice(fEngine.InterruptedInstallation));
}

TEST_F(WizardModesTest, NothingToUndoSaysNothing)
{
    OpenWizard();
    ASSERT_EQ(fEngine.RestoresAsked.size(), 1u);
    EXPECT_TRUE(fEngine.RestoresAsked[0] == L"D:\\TVX\\" || fEngine.RestoresAsked[0] == L"C:\\TVX\\")
        << testing::PrintToString(fEngine.RestoresAsked[0]);
    EXPECT_TRUE(fDialogs.Messages.empty());
}

}  // namespace
