#include "WizardTestSupport.h"

#include "installer/ControlText.h"
#include "installer/DriveProbe.h"
#include "engine/ProcessState.h"

#include <cwctype>
#include <utility>
#include <filesystem>
#include <fstream>

namespace {


std::wstring Upper(std::wstring aText)
{
    for (wchar_t& c : aText) c = static_cast<wchar_t>(std::towupper(c));
    return aText;
}

}  // namespace

void TScriptedDialogs::ShowMessage(HWND, const std::wstring& aText)
{
    Messages.push_back(aText);
}

bool TScriptedDialogs::Confirm(HWND, const std::wstring& aText)
{
    Questions.push_back(aText);
    if (Answers.empty()) {
        ADD_FAILURE() << "unexpected question";
        return false;
    }
    const bool answer = Answers.front();
    Answers.pop_front();
    return answer;
}

std::optional<std::wstring> TScriptedDialogs::ChooseFolder(HWND, const std::wstring&)
{
    return FolderChoice;
}

void TScriptedDialogs::ShowError(HWND, const std::wstring& aText)
{
    Errors.push_back(aText);
}

TInterruptedInstallation TFakeEngine::RestoreInterruptedInstallation(const std::wstring& aInstallFolder)
{
    RestoresAsked.push_back(aInstallFolder);
    return InterruptedInstallation;
}

void TFakeEngine::WriteStartupFiles(const std::wstring& aFolder)
{
    std::ofstream manifest(std::filesystem::path(aFolder + L"verinfo.ini"), std::ios::binary | std::ios::trunc);
    manifest << "[VersionData]\r\nVersion=" << ManifestVersion << "\r\nBuild=" << ManifestBuild << "\r\n";
}

bool TFakeEngine::IsProgramRunning(const std::wstring& aExeName)
{
    ProgramsAsked.push_back(aExeName);
    return RunningPrograms.count(Upper(aExeName)) != 0;
}

bool TFakeEngine::StagePayload(const std::wstring& aInstallFolder)
{
    StagedFolders.push_back(aInstallFolder);
    if (CheckNotice) CheckNotice(true);
    if (WhileChecking) WhileChecking();
    if (CheckNotice) CheckNotice(false);
    StagingFolder = aInstallFolder + L"Harvex\\tmp\\";
    if (WhileStaging) WhileStaging();
    // Like the real wait, an abandon ends it without the product's executable.
    return TrialExtractionSucceeds && (TrialSucceedsDespiteAbort || !AbortRequested);
}

void TFakeEngine::SetPayloadCheckNotice(std::function<void(bool aChecking)> aNotice)
{
    CheckNotice = std::move(aNotice);
}

std::wstring TFakeEngine::LoadChangeLog()
{
    ++ChangeLogLoads;
    if (WhileLoadingChangeLog) WhileLoadingChangeLog();
    return ChangeLog;
}

void TFakeEngine::RunInstallation(TWizardForEngine& aWizard)
{
    AbortRequested = false;
    ++Installations;
    if (WhileInstalling) WhileInstalling(aWizard);
    if (AbortRequested) return;
    if (Remarks.empty())
        aWizard.ShowFinishPage();
    else
        aWizard.ShowFinishPageWithRemarks(Remarks);
}

void TFakeEngine::LaunchInstalledProgram(const std::wstring& aExePath)
{
    Launched.push_back(aExePath);
}

std::wstring TextOf(HWND aControl)
{
    return WindowText(aControl);
}

bool Checked(HWND aCheckBox)
{
    return IsChecked(aCheckBox);
}

bool Enabled(HWND aControl)
{
    return IsWindowEnabled(aControl) != FALSE;
}

bool Visible(HWND aControl)
{
    return IsWindowVisible(aControl) != FALSE;
}

void WizardTest::SetUp()
{
    AbortRequested = false;
}

void WizardTest::TearDown()
{
    fWizard.reset();
    AbortRequested = false;
}

TfrmMain& WizardTest::OpenWizard()
{
    fWizard = std::make_unique<TfrmMain>(fEngine, fDialogs);
    const bool created = fWizard->FormCreate(L"TVX.InstallerWizardTest", /*aQuitOnClose=*/false);
    EXPECT_TRUE(created);
    fWizard->Show();
    return *fWizard;
}

void WizardTest::Press(HWND aButton)
{
    if (!Visible(aButton) || !Enabled(aButton)) {
        ADD_FAILURE() << "pressed a button that cannot be pressed: " << testing::PrintToString(TextOf(aButton));
        return;
    }
    SendMessageW(aButton, BM_CLICK, 0, 0);
}

void WizardTest::GoToPage(int aPage)
{
    for (int presses = 0; fWizard->ActivePage() < aPage && presses < TfrmMain::PageCount; ++presses)
        Press(Controls().btn_Next);
    ASSERT_EQ(fWizard->ActivePage(), aPage);
}

void WizardTest::TypeFolder(const std::wstring& aText)
{
    SetFocus(Controls().Diredt1);
    SetWindowTextW(Controls().Diredt1, aText.c_str());
    SetFocus(Controls().btn_Cancel);
}
