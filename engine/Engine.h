#pragma once
#include "engine/InstallEngine.h"
#include "engine/PayloadStore.h"

// The installation engine of the program: the payload it carries, the running
// programs, the staging and the installation, as the wizard calls them.
class THarvexEngine : public TInstallEngine {
public:
    explicit THarvexEngine(const TPayloadStore& aStore) : fStore(aStore) {}

    TInterruptedInstallation RestoreInterruptedInstallation(const std::wstring& aInstallFolder) override;
    void WriteStartupFiles(const std::wstring& aFolder) override;
    void StartPayloadCheck() override;
    bool IsProgramRunning(const std::wstring& aExeName) override;
    bool StagePayload(const std::wstring& aInstallFolder) override;
    void SetPayloadCheckNotice(std::function<void(bool aChecking)> aNotice) override;
    std::wstring LoadChangeLog() override;
    void RunInstallation(TWizardForEngine& aWizard) override;
    void LaunchInstalledProgram(const std::wstring& aExePath) override;

private:
    const TPayloadStore& fStore;
    std::function<void(bool)> fCheckNotice;
};
