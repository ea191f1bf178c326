#pragma once
#include "engine/InterruptedInstallation.h"

#include <functional>
#include <string>

class TVersion;

// The engine interface: what the installation engine may see and do of the
// wizard while it works, and the engine's operations as the wizard calls them.

// The wizard as the engine sees it.
class TWizardForEngine {
public:
    virtual ~TWizardForEngine() = default;
    // The install folder, ending with a backslash.
    virtual std::wstring InstallFolder() const = 0;
    virtual bool ProductChosen() const = 0;          // chkHARV
    virtual bool EImzoChosen() const = 0;            // chkEImzo
    virtual bool RemoteAssistantChosen() const = 0;  // chkAA
    // Progress page: status text lbl4, status line lbl6 and gauge g1.
    virtual void SetStatusText(const std::wstring& aText) = 0;
    virtual void SetStatusLine(const std::wstring& aText) = 0;
    virtual void ShowGauge(bool aVisible) = 0;
    virtual void SetGaugeMax(int aMax) = 0;
    virtual void SetGaugePosition(int aPosition) = 0;
    // The Next logic without a sender: moves from the Progress page to the Finish page.
    virtual void ShowFinishPage() = 0;
    // The run's version record: offered version from the payload, installed one from the registry.
    virtual TVersion& Versions() = 0;
    // The modal wait window, shown while a started program comes up; returns
    // once it has closed itself, three seconds after the show.
    virtual void ShowWaitWindow() = 0;
    // The installation did not complete: tells the user aDetails in a message
    // box, then shows the Finish page saying so, with only "Закрыть" enabled.
    virtual void ShowInstallationFailed(const std::wstring& aDetails) = 0;
    // The installation completed with remarks (a companion or a shortcut):
    // the Finish page, its text replaced by aRemarks.
    virtual void ShowFinishPageWithRemarks(const std::wstring& aRemarks) = 0;
};

// The installation engine's operations, as the wizard calls them.
class TInstallEngine {
public:
    virtual ~TInstallEngine() = default;
    // Undoes what an installation into aInstallFolder left half done when its
    // process was killed or the machine switched off during the copy, and says
    // whether there was one and which files could not be put back (the user is
    // then told).
    virtual TInterruptedInstallation RestoreInterruptedInstallation(const std::wstring& aInstallFolder) = 0;
    // Writes the payload's "verinfo.ini", "resinfo.ini" and "unrar.exe" into aFolder.
    virtual void WriteStartupFiles(const std::wstring& aFolder) = 0;
    // Starts checking the payload's archives on worker threads, so that the
    // check runs while the user reads the pages and StagePayload finds it done.
    virtual void StartPayloadCheck() {}
    // True when a running process has that executable file name (any letter case).
    virtual bool IsProgramRunning(const std::wstring& aExeName) = 0;
    // Stages the payload under aInstallFolder + "Harvex\tmp\", sets StagingFolder
    // and proves with a trial extraction that the product's executable survives.
    // Pumps window messages while it waits and returns early once AbortRequested is set.
    virtual bool StagePayload(const std::wstring& aInstallFolder) = 0;
    // aNotice hears true when StagePayload starts checking the payload's archives
    // and false when that check has ended, so the window can show it meanwhile.
    virtual void SetPayloadCheckNotice(std::function<void(bool aChecking)> aNotice) { (void)aNotice; }
    // The change log for the What's-new page (written to StagingFolder + "CHANGE.TXT").
    virtual std::wstring LoadChangeLog() = 0;
    // The whole installation; calls aWizard.ShowFinishPage() when done, returns
    // early without it once AbortRequested is set.
    virtual void RunInstallation(TWizardForEngine& aWizard) = 0;
    // Starts the installed product after the wizard closes.
    virtual void LaunchInstalledProgram(const std::wstring& aExePath) = 0;
};
