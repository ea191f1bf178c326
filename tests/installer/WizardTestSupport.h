#pragma once
// What the wizard tests share: dialogs answered in-process, an engine that
// installs nothing but records what the wizard asked of it, the product's
// registry key, a scratch folder, and a fixture that opens the real window.
#include "WinTestSupport.h"
#include "installer/Dialogs.h"
#include "engine/InstallEngine.h"
#include "installer/MainForm.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TScriptedDialogs : public TDialogs {
public:
    void ShowMessage(HWND aOwner, const std::wstring& aText) override;
    bool Confirm(HWND aOwner, const std::wstring& aText) override;
    std::optional<std::wstring> ChooseFolder(HWND aOwner, const std::wstring& aStartFolder) override;
    void ShowError(HWND aOwner, const std::wstring& aText) override;

    std::vector<std::wstring> Messages;   // plain message boxes, in order
    std::vector<std::wstring> Questions;  // confirmation boxes, in order
    std::vector<std::wstring> Errors;     // error boxes of failed handlers
    std::deque<bool> Answers;             // Yes (true) or No for the next questions
    std::optional<std::wstring> FolderChoice;
};

class TFakeEngine : public TInstallEngine {
public:
    TInterruptedInstallation RestoreInterruptedInstallation(const std::wstring& aInstallFolder) override;
    void WriteStartupFiles(const std::wstring& aFolder) override;
    bool IsProgramRunning(const std::wstring& aExeName) override;
    bool StagePayload(const std::wstring& aInstallFolder) override;
    void SetPayloadCheckNotice(std::function<void(bool aChecking)> aNotice) override;
    std::wstring LoadChangeLog() override;
    void RunInstallation(TWizardForEngine& aWizard) override;
    void LaunchInstalledProgram(const std::wstring& aExePath) override;

    // The manifest's "Version" and "Build" as the payload offers them.
    std::string ManifestVersion = "5.10";
    std::string ManifestBuild = "158";
    std::set<std::wstring> RunningPrograms;  // upper case
    std::vector<std::wstring> ProgramsAsked;
    bool TrialExtractionSucceeds = true;
    // The real staging may end with the executable in place although the user
    // confirmed closing meanwhile; by default an abandon fails the trial.
    bool TrialSucceedsDespiteAbort = false;
    std::function<void()> WhileStaging;  // runs inside the staging wait
    std::function<void()> WhileChecking;  // runs inside the staging, between the check's notices
    std::function<void(bool)> CheckNotice;
    std::vector<std::wstring> StagedFolders;
    std::wstring ChangeLog = L"Сборка 5.10.158\r\n - исправления";
    std::function<void()> WhileLoadingChangeLog;
    int ChangeLogLoads = 0;
    std::function<void(TWizardForEngine&)> WhileInstalling;
    int Installations = 0;
    std::wstring Remarks;  // the installation ends with these remarks instead of plain success
    std::vector<std::wstring> Launched;
    std::vector<std::wstring> RestoresAsked;  // install folders looked at for an interrupted installation
    TInterruptedInstallation InterruptedInstallation;  // what the undo at the start finds
};

std::wstring TextOf(HWND aControl);
bool Checked(HWND aCheckBox);
bool Enabled(HWND aControl);
bool Visible(HWND aControl);

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the real window, shows it (FormShow enters the Welcome page).
    TfrmMain& OpenWizard();
    TfrmMain& Wizard() { return *fWizard; }
    const TMainControls& Controls() { return fWizard->Controls(); }
    // Clicks a button as the mouse does; it must be visible and enabled.
    void Press(HWND aButton);
    // Next from the Welcome page up to aPage (at most the What's-new page).
    void GoToPage(int aPage);
    // Types a folder into Diredt1 and leaves the field.
    void TypeFolder(const std::wstring& aText);

    TScriptedDialogs fDialogs;
    TFakeEngine fEngine;
    // The product key, emptied before and after each test.
    test_support::ScratchProductKey fProductKey;

private:
    std::unique_ptr<TfrmMain> fWizard;
};
