#pragma once
#include "engine/InstallEngine.h"

// An engine that installs nothing: it lets the wizard run through all its pages
// (offered version 5.10.158, a short simulated staging and installation) until
// the real engine is plugged in, and it serves the screenshots of the pages.
class TPreviewEngine : public TInstallEngine {
public:
    // aHoldOnProgress: the simulated installation stops half-way and waits
    // (until the window is closed), so the Progress page can be looked at.
    explicit TPreviewEngine(bool aHoldOnProgress = false) : fHoldOnProgress(aHoldOnProgress) {}

    TInterruptedInstallation RestoreInterruptedInstallation(const std::wstring&) override { return {}; }
    void WriteStartupFiles(const std::wstring& aFolder) override;
    bool IsProgramRunning(const std::wstring& aExeName) override;
    bool StagePayload(const std::wstring& aInstallFolder) override;
    std::wstring LoadChangeLog() override;
    void RunInstallation(TWizardForEngine& aWizard) override;
    void LaunchInstalledProgram(const std::wstring& aExePath) override;

private:
    bool fHoldOnProgress;
};
