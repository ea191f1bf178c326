// Staging the product with the project's own extractor and archiver: the
// staged files, and the trial extraction's answer.
#include "EngineTestSupport.h"
#include "platform/TextConv.h"
#include "engine/ProcessState.h"
#include "engine/Staging.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace {

class StagingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AbortRequested = false;
        fArchive = MakeTwoFileProductArchive(fScratch);
        fInstallFolder = fScratch.Path() + L"TVX\\";
    }

    TPayloadFiles Payload(std::string aExtractor)
    {
        return {{L"HARVEX.1049", fArchive},
                {L"UNRAR.1049", std::move(aExtractor)},
                {L"VERINFO.1049", "[VersionData]\r\nVersion=5.10\r\nBuild=158\r\n"},
                {L"RESINFO.1049", "Harvex.exe\r\nGrDef.ini\r\n"},
                {L"CHANGE.1049", "\xD1\xE1\xEE\xF0\xEA\xE0 5.10.158\r\n - \xB8\xEB\xEA\xE0\r\n"}};
    }

    test_support::ScratchFolder fScratch;
    std::string fArchive;
    std::wstring fInstallFolder;
};

TEST_F(StagingTest, StagesThePayloadAndTheTrialExtractionYieldsOnlyTheExecutable)
{
    TPackedInstaller installer(fScratch, Payload(FileBytes(UNRAR_EXE)));
    EXPECT_TRUE(StagePayload(installer.Store(), fInstallFolder));

    EXPECT_EQ(StagingFolder, fInstallFolder + L"Harvex\\tmp\\");
    for (const wchar_t* staged : {L"verinfo.ini", L"resinfo.ini", L"unrar.exe", L"Harvex.rar", L"Harvex\\Harvex.exe"})
        EXPECT_TRUE(FileExists(StagingFolder + staged)) << WideToUtf8(staged);
    EXPECT_EQ(ReadBytes(StagingFolder + L"Harvex\\Harvex.exe"), "the product's executable");
    EXPECT_FALSE(FileExists(StagingFolder + L"Harvex\\GrDef.ini")) << "the trial extracts the executable alone";
    EXPECT_EQ(ReadBytes(StagingFolder + L"resinfo.ini"), "Harvex.exe\r\nGrDef.ini\r\n");
}

TEST_F(StagingTest, TrialExtractionFailsWhereTheExecutableCannotAppear)
{
    struct Case {
        const char* what;
        bool extractorRuns;
        bool blockExecutable;  // a folder of the executable's name, as a guard program might leave
    } cases[] = {
        {"the extractor is not a program", false, false},
        {"the executable cannot be written", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::ScratchFolder scratch;
        TPackedInstaller installer(scratch, Payload(c.extractorRuns ? FileBytes(UNRAR_EXE) : "MZ but no program"));
        const std::wstring installFolder = scratch.Path() + L"TVX\\";
        if (c.blockExecutable) scratch.WriteFile(L"TVX\\Harvex\\tmp\\Harvex\\Harvex.exe\\guarded", "");
        EXPECT_FALSE(StagePayload(installer.Store(), installFolder));
        EXPECT_TRUE(FileExists(installFolder + L"Harvex\\tmp\\Harvex.rar")) << "the staged files stay";
    }
}

TEST_F(StagingTest, ChangeLogIsWrittenBesideTheStagedFilesAndReadInCodePage1251)
{
    TPackedInstaller installer(fScratch, Payload(FileBytes(UNRAR_EXE)));
    StagingFolder = fScratch.Path();
    EXPECT_EQ(LoadChangeLog(installer.Store()), L"Сборка 5.10.158\r\n - ёлка\r\n");
    EXPECT_TRUE(FileExists(fScratch.Path() + L"CHANGE.TXT"));
}

}  // namespace
