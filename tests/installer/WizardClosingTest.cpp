// Cancel, the close box, the single-instance guard and AbortRequested.
#include "WizardTestSupport.h"

#include "engine/ProcessState.h"

namespace {

class WizardClosingTest : public WizardTest {};

const wchar_t* const AskOnCancel = L"Вы действительно хотите прервать установку?";
const wchar_t* const AskOnClose = L"Прервать процесс установки?";

TEST_F(WizardClosingTest, CancelAnsweredNoChangesNothing)
{
    for (int page : {TfrmMain::pgWelcome, TfrmMain::pgComponents, TfrmMain::pgNews}) {
        SCOPED_TRACE("page " + std::to_string(page));
        fDialogs.Questions.clear();
        OpenWizard();
        GoToPage(page);
        const std::wstring caption = TextOf(Controls().btn_Next);
        fDialogs.Answers = {false};
        Press(Controls().btn_Cancel);
        EXPECT_EQ(fDialogs.Questions, std::vector<std::wstring>{AskOnCancel});
        EXPECT_FALSE(Wizard().Closed());
        EXPECT_EQ(Wizard().ActivePage(), page);
        EXPECT_EQ(TextOf(Controls().btn_Next), caption);
        EXPECT_FALSE(AbortRequested);
    }
    // "Установить" still stages and installs afterwards.
    Press(Controls().btn_Next);
    EXPECT_EQ(fEngine.StagedFolders.size(), 1u);
    EXPECT_EQ(Wizard().ActivePage(), TfrmMain::pgFinish);
}

TEST_F(WizardClosingTest, CancelAnsweredYesAsksOnceAndCloses)
{
    OpenWizard();
    GoToPage(TfrmMain::pgComponents);
    fDialogs.Answers = {true};
    Press(Controls().btn_Cancel);
    EXPECT_EQ(fDialogs.Questions, std::vector<std::wstring>{AskOnCancel});
    EXPECT_TRUE(AbortRequested);
    EXPECT_TRUE(Wizard().Closed());
    EXPECT_FALSE(IsWindow(Wizard().Handle()));
}

TEST_F(WizardClosingTest, CloseBoxAsksBeforeClosing)
{
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "Yes" : "No");
        fDialogs.Questions.clear();
        AbortRequested = false;
        OpenWizard();
        fDialogs.Answers = {answer};
        SendMessageW(Wizard().Handle(), WM_CLOSE, 0, 0);
        EXPECT_EQ(fDialogs.Questions, std::vector<std::wstring>{AskOnClose});
        EXPECT_EQ(Wizard().Closed(), answer);
        EXPECT_EQ(AbortRequested, answer);
    }
}

TEST_F(WizardClosingTest, CloseBoxOnTheFinishPageClosesWithoutAQuestion)
{
    OpenWizard();
    GoToPage(TfrmMain::pgNews);
    Press(Controls().btn_Next);
    ASSERT_EQ(Wizard().ActivePage(), TfrmMain::pgFinish);
    SendMessageW(Wizard().Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(fDialogs.Questions.empty());
    EXPECT_TRUE(Wizard().Closed());
    EXPECT_TRUE(fEngine.Launched.empty());
}

// During the installation all buttons are disabled; only the close box acts.
TEST_F(WizardClosingTest, CloseBoxDuringTheInstallation)
{
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "Yes" : "No");
        fDialogs.Questions.clear();
        bool windowAliveAfterQuestion = false;
        fEngine.WhileInstalling = [&](TWizardForEngine&) {
            fDialogs.Answers = {answer};
            SendMessageW(Wizard().Handle(), WM_CLOSE, 0, 0);
            // The window stays until the installation has returned.
            windowAliveAfterQuestion = IsWindow(Wizard().Handle()) != FALSE;
        };
        OpenWizard();
        GoToPage(TfrmMain::pgNews);
        Press(Controls().btn_Next);
        EXPECT_EQ(fDialogs.Questions, std::vector<std::wstring>{AskOnClose});
        EXPECT_TRUE(windowAliveAfterQuestion);
        EXPECT_EQ(Wizard().Closed(), answer);
        // Abandoned: no Finish page; otherwise the installation goes on to it.
        EXPECT_EQ(Wizard().ActivePage(), answer ? TfrmMain::pgProgress : TfrmMain::pgFinish);
        EXPECT_EQ(AbortRequested, answer);
    }
}

TEST_F(WizardClosingTest, SecondWizardInTheSessionIsRefused)
{
    OpenWizard();
    TScriptedDialogs secondDialogs;
    TfrmMain second(fEngine, secondDialogs);
    EXPECT_FALSE(second.FormCreate(L"TVX.InstallerWizardTest", false));
    EXPECT_EQ(secondDialogs.Messages, std::vector<std::wstring>{L"Инсталятор программы уже запущен!"});
    EXPECT_EQ(second.Handle(), nullptr);
    EXPECT_FALSE(Wizard().Closed());
}

TEST_F(WizardClosingTest, GuardIsFreeAgainOnceTheFirstWizardHasGone)
{
    {
        TScriptedDialogs dialogs;
        TfrmMain first(fEngine, dialogs);
        ASSERT_TRUE(first.FormCreate(L"TVX.InstallerGuardTest", false));
    }
    TScriptedDialogs dialogs;
    TfrmMain next(fEngine, dialogs);
    EXPECT_TRUE(next.FormCreate(L"TVX.InstallerGuardTest", false));
    EXPECT_TRUE(dialogs.Messages.empty());
}

}  // namespace
