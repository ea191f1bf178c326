#pragma once
// What the engine tests share: payloads packed into a real executable with the
// project's packer and loaded as a module, product archives made by the
// project's archiver, programs started and ended by the test, and a wizard
// that records what the engine shows on it.
#include "RunningProgram.h"
#include "ScratchFolder.h"
#include "engine/InstallEngine.h"
#include "engine/PayloadStore.h"

#include <windows.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine_test {

// A payload folder: resource file name ("HARVEX.1049") to its bytes. Every
// resource of the product gets placeholder bytes unless set.
using TPayloadFiles = std::map<std::wstring, std::string>;

// How a packed installer differs from what the packer makes.
struct TPackDamage {
    bool WithoutChecksums = false;  // as an older packer made it
    std::wstring FlippedPayload;    // a resource file name ("HARVEX.1049"): one byte of it flipped
    double FlippedAt = 0.5;         // where in that payload, as a share of its size
};

// The installer stub packed with a payload and loaded for its resources.
class TPackedInstaller {
public:
    TPackedInstaller(const test_support::ScratchFolder& aScratch, const TPayloadFiles& aFiles,
                     const TPackDamage& aDamage = {});
    ~TPackedInstaller();
    TPackedInstaller(const TPackedInstaller&) = delete;
    TPackedInstaller& operator=(const TPackedInstaller&) = delete;
    const TPayloadStore& Store() const { return *fStore; }
    const std::wstring& Path() const { return fPath; }

private:
    std::wstring fPath;
    HMODULE fModule = nullptr;
    std::unique_ptr<TPayloadStore> fStore;
};

// A file of the build (a Unix path) as Wine shows it: on drive Z:.
std::wstring BuildPath(const char* aUnixPath);
std::string ReadBytes(const std::wstring& aPath);
std::string FileBytes(const char* aBuildFile);  // a build artefact (the extractor, the stand-in)

// A RAR archive of the files in aFolder (at its top level), made by the
// project's archiver with the payload password and encrypted names.
std::string MakeProductArchive(const std::wstring& aFolder);
// The product of the staging tests: "Harvex.exe" and "GrDef.ini" written into
// aScratch's "product\" folder, and their archive as MakeProductArchive makes it.
std::string MakeTwoFileProductArchive(const test_support::ScratchFolder& aScratch);

using test_support::TRunningProgram;

// How the stand-in behaves as the extractor (see StandIn.cpp), while the object lives.
class TStandInBehaviour {
public:
    explicit TStandInBehaviour(const wchar_t* aBehaviour) { SetEnvironmentVariableW(L"STAND_IN_EXTRACTOR", aBehaviour); }
    ~TStandInBehaviour() { SetEnvironmentVariableW(L"STAND_IN_EXTRACTOR", nullptr); }
    TStandInBehaviour(const TStandInBehaviour&) = delete;
    TStandInBehaviour& operator=(const TStandInBehaviour&) = delete;
};

// The Progress page as the engine sees it.
class TRecordingWizard : public TWizardForEngine {
public:
    explicit TRecordingWizard(std::wstring aInstallFolder) : fInstallFolder(std::move(aInstallFolder)) {}
    std::wstring InstallFolder() const override { return fInstallFolder; }
    bool ProductChosen() const override { return true; }
    bool EImzoChosen() const override { return false; }
    bool RemoteAssistantChosen() const override { return false; }
    void SetStatusText(const std::wstring& aText) override { StatusTexts.push_back(aText); }
    void SetStatusLine(const std::wstring& aText) override { StatusLines.push_back(aText); }
    void ShowGauge(bool aVisible) override { GaugeVisible = aVisible; }
    void SetGaugeMax(int aMax) override { GaugeMaxima.push_back(aMax); }
    void SetGaugePosition(int aPosition) override { GaugePositions.push_back(aPosition); }
    void ShowFinishPage() override { ++FinishPages; }
    TVersion& Versions() override { throw std::logic_error("not used by the engine part under test"); }
    void ShowWaitWindow() override {}
    void ShowInstallationFailed(const std::wstring& aDetails) override { Failures.push_back(aDetails); }
    void ShowFinishPageWithRemarks(const std::wstring& aRemarks) override { Remarks.push_back(aRemarks); }
    std::vector<std::wstring> Failures, Remarks;

    std::vector<std::wstring> StatusTexts, StatusLines;
    std::vector<int> GaugeMaxima, GaugePositions;
    bool GaugeVisible = false;
    int FinishPages = 0;

private:
    std::wstring fInstallFolder;
};

}  // namespace engine_test
