// While the staging waits for its trial extraction the window stays usable
// (Back, Next, Cancel, the close box), but no second staging may start.
#include "WizardTestSupport.h"

#include "installer/ControlIds.h"
#include "engine/PayloadStore.h"
#include "engine/ProcessState.h"
#include "installer/WizardTexts.h"

namespace {

class WizardStagingTest : public WizardTest {
protected:
    // Asks for Next as a click would, even when the button is disabled.
    void ForceNext() { SendMessageW(Wizard().Handle(), WM_COMMAND, MAKEWPARAM(idNext, BN_CLICKED), 0); }
};

TEST_F(WizardStagingTest, BackAndNextDuringTheWaitCannotStartASecondStaging)
{
    bool installEnabledMeanwhile = true;
    fEngine.WhileStaging = [&] {
        ASSERT_EQ(fEngine.StagedFolders.size(), 1u);
        EXPECT_TRUE(Enabled(Controls().btn_Back));
        EXPECT_TRUE(Enabled(Controls().btn_Cancel));
        Press(Controls().btn_Back);
        Press(Controls().btn_Next);
        ASSERT_EQ(Wizard().ActivePage(), TfrmMain::pgNews);
        installEnabledMeanwhile = Enabled(Controls().btn_Next);
        ForceNext();
    };
    OpenWizard();
    GoToPage(TfrmMain::pgNews);
    Press(Controls().btn_Next);
    EXPECT_FALSE(installEnabledMeanwhile);
    EXPECT_EQ(fEngine.StagedFolders.size(), 1u);
    // The first staging's result carries the wizard on from the page then active.
    EXPECT_EQ(fEngine.Installations, 1);
    EXPECT_EQ(Wizard().ActivePage(), TfrmMain::pgFinish);
    EXPECT_FALSE(Wizard().StagingPending());
}

TEST_F(WizardStagingTest, ResultAdvancesFromThePageActiveWhenTheWaitEnds)
{
    fEngine.WhileStaging = [&] {
        Press(Controls().btn_Back);
        Press(Controls().btn_Back);
    };
    OpenWizard();
    GoToPage(TfrmMain::pgNews);
    Press(Controls().btn_Next);
    EXPECT_EQ(Wizard().ActivePage(), TfrmMain::pgComponents);
    EXPECT_EQ(fEngine.Installations, 0);
    // Back on the What's-new page, "Установить" is offered again.
    Press(Controls().btn_Next);
    EXPECT_TRUE(Enabled(Controls().btn_Next));
    fEngine.WhileStaging = nullptr;
    Press(Controls().btn_Next);
    EXPECT_EQ(fEngine.StagedFolders.size(), 2u);
    EXPECT_EQ(Wizard().ActivePage(), TfrmMain::pgFinish);
}

TEST_F(WizardStagingTest, CancelDuringTheWaitEndsItQuietly)
{
    bool hiddenMeanwhile = false;
    fEngine.WhileStaging = [&] {
        fDialogs.Answers = {true};
        Press(Controls().btn_Cancel);
        hiddenMeanwhile = IsWindow(Wizard().Handle()) && !Visible(Wizard().Handle());
    };
    OpenWizard();
    GoToPage(TfrmMain::pgNews);
    Press(Controls().btn_Next);
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(AbortRequested);
    EXPECT_TRUE(Wizard().Closed());
    // No antivirus warning for a wait the user abandoned, and no installation.
    EXPECT_TRUE(fDialogs.Messages.empty());
    EXPECT_EQ(fEngine.Installations, 0);
}

TEST_F(WizardStagingTest, CancelAnsweredNoDuringTheWaitLetsItFinish)
{
    fEngine.WhileStaging = [&] {
        fDialogs.Answers = {false};
        Press(Controls().btn_Cancel);
    };
    OpenWizard();
    GoToPage(TfrmMain::pgNews);
    Press(Controls().btn_Next);
    EXPECT_FALSE(AbortRequested);
    EXPECT_EQ(Wizard().ActivePage(), TfrmMain::pgFinish);
}

}  // namespace

namespace {

TEST_F(WizardStagingTest, StagingThatSucceedsAfterClosingWasConfirmedGoesNoFurther)
{
    fEngine.TrialSucceedsDespiteAbort = true;
    fEngine.WhileStaging = [&] {
        fDialogs.Answers = {true};
        Press(Controls().btn_Cancel);
    };
    OpenWizard();
    GoToPage(TfrmMain::pgNews);
    Press(Controls().btn_Next);
    EXPECT_TRUE(Wizard().Closed());
    EXPECT_EQ(fEngine.Installations, 0) << "the installation ran for a window the user closed";
    EXPECT_NE(Wizard().ActivePage(), TfrmMain::pgProgress);
    EXPECT_TRUE(fDialogs.Messages.empty());
}

// The What's-new page says that the installer checks itself while it does, and
// nothing once the check is over.
TEST_F(WizardStagingTest, ThePageSaysSoWhileTheInstallerChecksItself)
{
    std::wstring lineMeanwhile;
    bool shownMeanwhile = false;
    fEngine.WhileChecking = [&] {
        ASSERT_EQ(Wizard().ActivePage(), TfrmMain::pgNews);
        lineMeanwhile = TextOf(Controls().lblCheck);
        shownMeanwhile = IsWindowVisible(Controls().lblCheck) != FALSE;
    };
    std::wstring lineAfter = L"not asked";
    fEngine.WhileStaging = [&] { lineAfter = TextOf(Controls().lblCheck); };
    OpenWizard();
    GoToPage(TfrmMain::pgNews);
    EXPECT_EQ(TextOf(Controls().lblCheck), L"");
    Press(Controls().btn_Next);
    EXPECT_EQ(lineMeanwhile, WizardTexts::CheckingInstaller);
    EXPECT_TRUE(shownMeanwhile);
    EXPECT_EQ(lineAfter, L"");
}

TEST_F(WizardStagingTest, FolderFieldIsLockedWhileTheStagingWaits)
{
    bool fieldLocked = false, browseLocked = false;
    std::wstring folderMeanwhile;
    fEngine.WhileStaging = [&] {
        Press(Controls().btn_Back);
        Press(Controls().btn_Back);
        ASSERT_EQ(Wizard().ActivePage(), TfrmMain::pgWelcome);
        fieldLocked = !Enabled(Controls().Diredt1);
        browseLocked = !Enabled(Controls().Diredt1Browse);
        // A typed folder cannot reach the field, nor a chosen one.
        fDialogs.FolderChoice = L"C:\\Elsewhere";
        SendMessageW(Controls().Diredt1Browse, BM_CLICK, 0, 0);
        folderMeanwhile = TextOf(Controls().Diredt1);
    };
    OpenWizard();
    const std::wstring staged = TextOf(Controls().Diredt1);
    GoToPage(TfrmMain::pgNews);
    Press(Controls().btn_Next);
    EXPECT_TRUE(fieldLocked);
    EXPECT_TRUE(browseLocked);
    EXPECT_EQ(folderMeanwhile, staged);
    // Unlocked again once the wait is over, for a new installation.
    EXPECT_TRUE(Enabled(Controls().Diredt1));
    EXPECT_TRUE(Enabled(Controls().Diredt1Browse));
}

}  // namespace

namespace {

TEST_F(WizardStagingTest, ADamagedPayloadFoundByTheStagingIsToldAndTheWizardClosesWithoutAQuestion)
{
    fEngine.WhileStaging = [] { throw EPayloadDamaged(L"Harvex"); };
    OpenWizard();
    GoToPage(TfrmMain::pgNews);
    Press(Controls().btn_Next);
    ASSERT_EQ(fDialogs.Errors.size(), 1u);
    EXPECT_EQ(fDialogs.Errors[0], WizardTexts::InstallerDamaged);
    EXPECT_TRUE(fDialogs.Questions.empty()) << "asked before closing";
    EXPECT_TRUE(Wizard().Closed());
    EXPECT_TRUE(AbortRequested);
    EXPECT_EQ(fEngine.Installations, 0);
}

}  // namespace
