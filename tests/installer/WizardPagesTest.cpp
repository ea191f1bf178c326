// The five pages: what each shows and allows, and how Next and Back move between them.
#include "WizardTestSupport.h"

#include "engine/ProcessState.h"
#include "installer/WizardTexts.h"

namespace {

struct TPageState {
    const wchar_t* NextCaption;
    bool Next, Back, Cancel;
};

// The page state of every page, in page order.
const TPageState ExpectedStates[TfrmMain::PageCount] = {
    {L"Далее>>", true, false, true},
    {L"Далее>>", true, true, true},
    {L"Установить", true, true, true},
    {L"Установить", false, false, false},
    {L"Закрыть", true, false, false},
};

class WizardPagesTest : public WizardTest {
protected:
    void ExpectPage(int aPage)
    {
        SCOPED_TRACE("page " + std::to_string(aPage));
        ASSERT_EQ(Wizard().ActivePage(), aPage);
        const TPageState& state = ExpectedStates[aPage];
        EXPECT_EQ(TextOf(Controls().btn_Next), state.NextCaption);
        EXPECT_EQ(Enabled(Controls().btn_Next), state.Next);
        EXPECT_EQ(Enabled(Controls().btn_Back), state.Back);
        EXPECT_EQ(Enabled(Controls().btn_Cancel), state.Cancel);
        for (int page = 0; page < TfrmMain::PageCount; ++page) {
            EXPECT_EQ(Visible(Controls().Sheets[page]), page == aPage) << "sheet " << page;
            EXPECT_EQ(Wizard().StepIconIndex(page), page <= aPage ? 1 : 0) << "step icon " << page;
        }
    }
};

TEST_F(WizardPagesTest, EachPageHasItsButtonsAndStepIcons)
{
    std::vector<int> pagesSeenWhileInstalling;
    fEngine.WhileInstalling = [&](TWizardForEngine&) {
        pagesSeenWhileInstalling.push_back(Wizard().ActivePage());
        ExpectPage(TfrmMain::pgProgress);
    };
    OpenWizard();
    ExpectPage(TfrmMain::pgWelcome);
    Press(Controls().btn_Next);
    ExpectPage(TfrmMain::pgComponents);
    Press(Controls().btn_Next);
    ExpectPage(TfrmMain::pgNews);
    Press(Controls().btn_Next);
    ExpectPage(TfrmMain::pgFinish);
    EXPECT_EQ(GetFocus(), Controls().btn_Next);
    EXPECT_EQ(pagesSeenWhileInstalling, std::vector<int>{TfrmMain::pgProgress});
    EXPECT_TRUE(fDialogs.Messages.empty());
}

TEST_F(WizardPagesTest, FirstShowNamesTheOfferedVersionAndProduct)
{
    OpenWizard();
    EXPECT_EQ(TextOf(Wizard().Handle()), L"TVX Installer - «Сорвента» версия 5.10.158");
    EXPECT_EQ(TextOf(Controls().chkHARV), L"Сорвента");
    EXPECT_EQ(StagingFolder.back(), L'\\');
}

TEST_F(WizardPagesTest, ManifestWithoutVersionGivesZeroVersionInTitle)
{
    fEngine.ManifestVersion.clear();
    fEngine.ManifestBuild.clear();
    OpenWizard();
    EXPECT_EQ(TextOf(Wizard().Handle()), L"TVX Installer - «Сорвента» версия 0.0.0");
}

TEST_F(WizardPagesTest, PagesHoldTheirFixedTexts)
{
    OpenWizard();
    EXPECT_EQ(TextOf(Controls().lbl4), L"Пожалуйста подождите ...");
    EXPECT_FALSE(Visible(Controls().g1));
    EXPECT_EQ(TextOf(Controls().chk1), L"Запустить установленную программу");
    EXPECT_FALSE(IsWindowVisible(Controls().chk1) || (GetWindowLongW(Controls().chk1, GWL_STYLE) & WS_VISIBLE));
    EXPECT_FALSE(Checked(Controls().chk1));
    for (HWND component : {Controls().chkHARV, Controls().chkEImzo, Controls().chkAA})
        EXPECT_TRUE(Checked(component));
    EXPECT_EQ(TextOf(Controls().chkEImzo), L"E-Imzo");
    EXPECT_EQ(TextOf(Controls().chkAA), L"Ammy admin");
    EXPECT_EQ(TextOf(Controls().btn_Cancel), L"Отмена");
    EXPECT_EQ(TextOf(Controls().btn_Back), L"<<Назад");
}

TEST_F(WizardPagesTest, WhatsNewEntryAcceptsTheHiddenLicenceAndLoadsTheChangeLog)
{
    OpenWizard();
    GoToPage(TfrmMain::pgNews);
    EXPECT_TRUE(Checked(Controls().chk_lic));
    EXPECT_EQ(GetWindowLongW(Controls().chk_lic, GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_EQ(TextOf(Controls().mmo_news), fEngine.ChangeLog);
    EXPECT_EQ(fEngine.ChangeLogLoads, 1);
}

TEST_F(WizardPagesTest, BackAndNextEnterWhatsNewAnew)
{
    OpenWizard();
    fEngine.TrialExtractionSucceeds = false;
    GoToPage(TfrmMain::pgNews);
    Press(Controls().btn_Next);  // refused: leaves a status line and a disabled Next
    SetWindowTextW(Controls().lbl6, L"старая строка");
    ASSERT_FALSE(Enabled(Controls().btn_Next));

    Press(Controls().btn_Back);
    EXPECT_EQ(Wizard().ActivePage(), TfrmMain::pgComponents);
    EXPECT_EQ(TextOf(Controls().btn_Next), L"Далее>>");
    fEngine.ChangeLog = L"новый журнал";
    Press(Controls().btn_Next);
    EXPECT_EQ(Wizard().ActivePage(), TfrmMain::pgNews);
    EXPECT_EQ(TextOf(Controls().lbl6), L"");
    EXPECT_EQ(TextOf(Controls().mmo_news), L"новый журнал");
    EXPECT_EQ(fEngine.ChangeLogLoads, 2);
    EXPECT_EQ(TextOf(Controls().btn_Next), L"Установить");
    EXPECT_TRUE(Enabled(Controls().btn_Next));
}

TEST_F(WizardPagesTest, BackGoesOnePageBackUpToTheWelcomePage)
{
    OpenWizard();
    GoToPage(TfrmMain::pgNews);
    Press(Controls().btn_Back);
    EXPECT_EQ(Wizard().ActivePage(), TfrmMain::pgComponents);
    EXPECT_TRUE(Enabled(Controls().btn_Back));
    Press(Controls().btn_Back);
    EXPECT_EQ(Wizard().ActivePage(), TfrmMain::pgWelcome);
    EXPECT_FALSE(Enabled(Controls().btn_Back));
    EXPECT_EQ(Wizard().StepIconIndex(1), 0);
    EXPECT_TRUE(fDialogs.Messages.empty());
}

// An empty install folder stops Next on every page before the Progress page.
TEST_F(WizardPagesTest, EmptyFolderStopsNextWithItsMessage)
{
    for (int page : {TfrmMain::pgWelcome, TfrmMain::pgComponents, TfrmMain::pgNews}) {
        SCOPED_TRACE("page " + std::to_string(page));
        fDialogs.Messages.clear();
        OpenWizard();
        GoToPage(page);
        // Out of the field first (the Welcome page starts in it): its own check is not what is tested here.
        SetFocus(Controls().btn_Cancel);
        SetWindowTextW(Controls().Diredt1, L"");
        Press(Controls().btn_Next);
        EXPECT_EQ(Wizard().ActivePage(), page);
        EXPECT_EQ(fDialogs.Messages, std::vector<std::wstring>{L"Не выбран путь для установки"});
        // "Установить" stays disabled after a refusal; "Далее>>" does not.
        EXPECT_EQ(Enabled(Controls().btn_Next), page != TfrmMain::pgNews);
        EXPECT_TRUE(fEngine.StagedFolders.empty());
    }
}

TEST_F(WizardPagesTest, RunningProgramStopsTheInstallation)
{
    for (const wchar_t* program : {L"HARVEX.EXE", L"PELMORA.EXE", L"LUMVO.EXE"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(program)));
        fDialogs.Messages.clear();
        fEngine.ProgramsAsked.clear();
        fEngine.RunningPrograms = {program};
        OpenWizard();
        GoToPage(TfrmMain::pgNews);
        Press(Controls().btn_Next);
        EXPECT_EQ(Wizard().ActivePage(), TfrmMain::pgNews);
        EXPECT_EQ(fDialogs.Messages,
                  std::vector<std::wstring>{
                      L"ВНИМАНИЕ!!!\rДля продложения установки небходимо\rзакрыть программу Сорвента и Пельмора"});
        EXPECT_FALSE(Enabled(Controls().btn_Next));
        EXPECT_TRUE(fEngine.StagedFolders.empty());
        // The check stops at the first program that runs.
        EXPECT_EQ(_wcsicmp(fEngine.ProgramsAsked.back().c_str(), program), 0);
    }
    EXPECT_EQ(fEngine.ProgramsAsked, (std::vector<std::wstring>{L"Harvex.exe", L"PELMORA.exe", L"Lumvo.exe"}));
}

TEST_F(WizardPagesTest, FailedTrialExtractionNamesTheFolderForTheAntivirus)
{
    fEngine.TrialExtractionSucceeds = false;
    OpenWizard();
    GoToPage(TfrmMain::pgNews);
    const std::wstring folder = TextOf(Controls().Diredt1);
    Press(Controls().btn_Next);
    EXPECT_EQ(Wizard().ActivePage(), TfrmMain::pgNews);
    EXPECT_EQ(fEngine.StagedFolders, std::vector<std::wstring>{folder});
    ASSERT_EQ(fDialogs.Messages.size(), 1u);
    EXPECT_EQ(fDialogs.Messages[0],
              L"ВНИМАНИЕ!!!\r\rДля продложения установки небходимо\rВременно выключить Ваш антивирус \r"
              L"и в настройках антивируса добавить в исключения\rпапку " +
                  folder);
    EXPECT_FALSE(Enabled(Controls().btn_Next));
    EXPECT_EQ(fEngine.Installations, 0);
}

TEST_F(WizardPagesTest, InstallationSeesTheChoicesAndDrivesTheProgressPage)
{
    bool product = false, eimzo = true, remote = false;
    std::wstring folder;
    fEngine.WhileInstalling = [&](TWizardForEngine& aWizard) {
        product = aWizard.ProductChosen();
        eimzo = aWizard.EImzoChosen();
        remote = aWizard.RemoteAssistantChosen();
        folder = aWizard.InstallFolder();
        aWizard.SetStatusText(L"Установка программы");
        aWizard.SetStatusLine(L"файл 1");
        aWizard.ShowGauge(true);
        aWizard.SetGaugeMax(10);
        aWizard.SetGaugePosition(4);
        EXPECT_EQ(TextOf(Controls().lbl4), L"Установка программы");
        EXPECT_EQ(TextOf(Controls().lbl6), L"файл 1");
        EXPECT_TRUE(Visible(Controls().g1));
        EXPECT_EQ(SendMessageW(Controls().g1, PBM_GETPOS, 0, 0), 4);
        EXPECT_EQ(SendMessageW(Controls().g1, PBM_GETRANGE, FALSE, 0), 10);
    };
    OpenWizard();
    GoToPage(TfrmMain::pgComponents);
    Press(Controls().chkEImzo);
    GoToPage(TfrmMain::pgNews);
    Press(Controls().btn_Next);
    EXPECT_TRUE(product);
    EXPECT_FALSE(eimzo);
    EXPECT_TRUE(remote);
    EXPECT_EQ(folder, TextOf(Controls().Diredt1));
    EXPECT_EQ(Wizard().ActivePage(), TfrmMain::pgFinish);
}

TEST_F(WizardPagesTest, RemarksOfTheInstallationReplaceTheFinishText)
{
    fEngine.Remarks = L"Программа установлена с замечаниями:\r\nE-Imzo: программа установки не извлечена из архива";
    OpenWizard();
    GoToPage(TfrmMain::pgNews);
    Press(Controls().btn_Next);
    EXPECT_EQ(Wizard().ActivePage(), TfrmMain::pgFinish);
    EXPECT_EQ(TextOf(Controls().lbl5), fEngine.Remarks);
    EXPECT_EQ(TextOf(Controls().btn_Next), WizardTexts::Close);
    EXPECT_TRUE(fDialogs.Messages.empty());
}

TEST_F(WizardPagesTest, CloseOnTheFinishPageStartsNothingUnlessAsked)
{
    for (bool startProduct : {false, true}) {
        SCOPED_TRACE(startProduct ? "chk1 checked" : "chk1 unchecked");
        AbortRequested = false;
        fEngine.Launched.clear();
        TfrmMain& wizard = OpenWizard();
        GoToPage(TfrmMain::pgNews);
        Press(Controls().btn_Next);
        ASSERT_EQ(wizard.ActivePage(), TfrmMain::pgFinish);
        const std::wstring folder = TextOf(Controls().Diredt1);
        if (startProduct) {
            ShowWindow(Controls().chk1, SW_SHOW);
            Press(Controls().chk1);
        }
        Press(Controls().btn_Next);
        EXPECT_TRUE(wizard.Closed());
        EXPECT_TRUE(AbortRequested);
        EXPECT_TRUE(fDialogs.Questions.empty());
        if (startProduct)
            EXPECT_EQ(fEngine.Launched, std::vector<std::wstring>{folder + L"Harvex\\Harvex.exe"});
        else
            EXPECT_TRUE(fEngine.Launched.empty());
    }
}

// A handler that meets an error stops there, the error is shown, and the wizard stays usable.
TEST_F(WizardPagesTest, ErrorInAHandlerIsShownAndTheWizardStays)
{
    fEngine.WhileLoadingChangeLog = [] { throw std::runtime_error("Resource CHANGE not found"); };
    OpenWizard();
    GoToPage(TfrmMain::pgComponents);
    Press(Controls().btn_Next);
    EXPECT_EQ(fDialogs.Errors, std::vector<std::wstring>{L"Resource CHANGE not found"});
    EXPECT_FALSE(Wizard().Closed());
    fEngine.WhileLoadingChangeLog = nullptr;
    Press(Controls().btn_Back);
    Press(Controls().btn_Next);
    EXPECT_EQ(Wizard().ActivePage(), TfrmMain::pgNews);
    EXPECT_TRUE(Enabled(Controls().btn_Next));
}

}  // namespace
