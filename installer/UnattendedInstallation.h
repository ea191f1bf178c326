#pragma once
#include "Keltrix.Updater/Version.h"
#include "engine/CommandLine.h"
#include "engine/InstallEngine.h"

#include <string>

class TPayloadStore;

// An installation without the wizard window (/S): the defaults a user gets by
// Next, Next, "Установить", changed by /D= and /COMPONENTS=; every refusal the
// wizard shows in a message box goes into the log and ends the run with its
// exit code (installer/UnattendedExitCodes.h).
class TUnattendedInstallation : public TWizardForEngine {
public:
    TUnattendedInstallation(TInstallEngine& aEngine, const TPayloadStore& aStore, const TInstallerOptions& aOptions);

    // The whole run; its exit code.
    int Run();

    // TWizardForEngine: the Progress page's texts go into the log.
    std::wstring InstallFolder() const override { return fFolder; }
    bool ProductChosen() const override { return fChoice.Product; }
    bool EImzoChosen() const override { return fChoice.EImzo; }
    bool RemoteAssistantChosen() const override { return fChoice.RemoteAssistant; }
    void SetStatusText(const std::wstring& aText) override;
    void SetStatusLine(const std::wstring&) override {}
    void ShowGauge(bool) override {}
    void SetGaugeMax(int) override {}
    void SetGaugePosition(int) override {}
    void ShowFinishPage() override {}
    TVersion& Versions() override { return fVersions; }
    void ShowWaitWindow() override;
    void ShowInstallationFailed(const std::wstring& aDetails) override;
    void ShowFinishPageWithRemarks(const std::wstring& aRemarks) override;

private:
    int Install();

    TInstallEngine& fEngine;
    const TPayloadStore& fStore;
    TInstallerOptions fOptions;
    TVersion fVersions;
    std::wstring fFolder;
    TComponentChoice fChoice;
    std::wstring fLastStatus;
};
