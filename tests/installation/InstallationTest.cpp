// Whole installations with the demonstration payload, through the installer's
// real window, under Wine.
#include "InstallationFixture.h"
#include "PayloadVariant.h"
#include "engine/ProductFacts.h"
#include "installer/ControlIds.h"
#include "installer/WizardTexts.h"
#include "platform/PumpedWork.h"

#include <windows.h>

#include <fstream>
#include <random>

using namespace installer_driver;
using namespace std::chrono_literals;

namespace {

const std::wstring kSuccess = L"Мастер установки успешно завершил установку программы на Ваш компьютер.";

TEST_F(InstallationTest, NewInstallationWithAllComponents)
{
    // Shortcuts an earlier edition left: all go, the product's own is made on the user's desktop only.
    for (const wchar_t* old : {L"Сорвента.lnk", L"Харвекс, V2.lnk", L"Тарвис шаблоны.lnk"})
        WriteFileBytes(AllUsersDesktop() + old, "old");
    WriteFileBytes(UserDesktop() + L"Мелдор, V2.lnk", "old");

    EXPECT_EQ(InstallToFinish(), kSuccess);

    ExpectProductFilesFromPayload();
    EXPECT_TRUE(Exists(ProductFolder() + L"AA_v3.exe"));
    EXPECT_EQ(ReadFileBytes(ProductFolder() + L"verinfo.ini"), ReadFileBytes(DEMO_BUILD_DIR L"\\verinfo.ini"));
    EXPECT_EQ(ReadFileBytes(ProductFolder() + L"unrar.exe"), ReadFileBytes(DEMO_BUILD_DIR L"\\payload\\UNRAR.1049"));
    EXPECT_EQ(ReadFileBytes(ProductFolder() + L"rar.exe"), ReadFileBytes(DEMO_BUILD_DIR L"\\payload\\RAR.1049"));
    ExpectShortcuts();
    ExpectRecorded(L"0.0.0");
    // The wizard's run is logged beside the staging folder too.
    const std::string log = ReadFileBytes(ProductFolder() + L"install.log");
    for (const char* line : {"\xEF\xBB\xBF", "Installer of version 5.10.158, wizard", "Mode: new installation",
                             "components product,eimzo,aa", "Step done: E-Imzo", "Outcome: completed"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(log.find("tollak52morvin"), std::string::npos) << "the password is in the log";
    // The staging folder keeps its two emptied folders and no staged files.
    for (const wchar_t* gone : {L"verinfo.ini", L"resinfo.ini", L"unrar.exe", L"Harvex.rar", L"EImzo.rar", L"AA.rar",
                                L"Harvex\\Harvex.exe", L"EImzo\\EImzo.exe"})
        EXPECT_FALSE(Exists(StagingFolder() + gone)) << testing::PrintToString(std::wstring(gone));
}

// The demonstration product's files and aBig as "Big.bin", stored (not compressed)
// by the project's archiver with the payload password.
std::string StoredProductArchive(const test_support::ScratchFolder& aScratch, const std::string& aBig)
{
    const std::filesystem::path folder = aScratch.Root() / L"large-product";
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(DEMO_BUILD_DIR) / L"product"))
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
    WriteFileBytes(folder / L"Big.bin", aBig);
    const std::wstring archive = aScratch.Path() + L"large-product.rar";
    DWORD exitCode = 1;
    test_support::RunAndCapture(L"\"" RAR_EXE L"\" a -m0 -hp" + std::wstring(Product::PayloadPassword) + L" -ep1 \"" +
                                    archive + L"\" \"" + folder.wstring() + L"\\*\"",
                                &exitCode);
    EXPECT_EQ(exitCode, 0u) << "the archiver failed";
    return ReadFileBytes(archive);
}

// A product archive of 4 MiB and more is checked and written by worker threads while
// the window pumps its messages: the wizard still reaches the Finish page, "Закрыть"
// still ends the installer normally, and the product is installed.
TEST_F(InstallationTest, LargeProductPayloadInstallsAndTheInstallerEndsOnClose)
{
    std::mt19937 random(20261213);
    std::string big(5u << 20, '\0');
    for (char& byte : big) byte = static_cast<char>(random());
    const std::string archive = StoredProductArchive(fScratch, big);
    ASSERT_GE(archive.size(), LongWorkBytes) << "the payload is written on the window's thread: the case shows nothing";
    const std::wstring installer =
        PackVariant(fScratch, {{L"HARVEX.1049", archive}, {L"RESINFO.1049", DemoFile(L"resinfo.ini") + "Big.bin\r\n"}});

    EXPECT_EQ(InstallToFinish({true, false, false}, /*aTypeFolder=*/true, installer), kSuccess);

    ExpectProductFilesFromPayload();
    EXPECT_TRUE(ReadFileBytes(InstallFolder() + L"Big.bin") == big) << "Big.bin was not installed intact";
}

TEST_F(InstallationTest, InstallingTwiceKeepsOneShortcutEachAndTheUsersFiles)
{
    EXPECT_EQ(InstallToFinish(), kSuccess);
    // The user works: settings and databases the manifest keeps, and a file it replaces.
    const struct {
        const wchar_t* file;
        bool kept;
    } edits[] = {
        {L"Harvex\\Harvex.ini", true},
        {L"Data\\NSIUser\\NSIUser.abs", true},
        {L"Data\\WorkData510\\WorkData.abs", true},
        {L"Harvex\\Help\\Help.htm", true},
        {L"Harvex\\GrDef.ini", false},
        {L"Data\\NSIData\\NSIData.abs", false},
    };
    for (const auto& e : edits) WriteFileBytes(InstallFolder() + e.file, "the user's own data");

    // The second run finds the version installed: a repair, in the same folder.
    EXPECT_EQ(InstallToFinish({true, true, true}, /*aTypeFolder=*/false),
              L"Мастер установки успешно обновил программу на Вашем компьютере.");

    for (const auto& e : edits) {
        const std::string now = ReadFileBytes(InstallFolder() + e.file);
        if (e.kept)
            EXPECT_EQ(now, "the user's own data") << testing::PrintToString(std::wstring(e.file));
        else
            EXPECT_NE(now, "the user's own data") << testing::PrintToString(std::wstring(e.file));
    }
    ExpectShortcuts();
    ExpectRecorded(L"0.0.0");
}

TEST_F(InstallationTest, UpdateRecordsTheEarlierVersionAsLastWorked)
{
    RecordInstalled(L"5", L"10", L"150");
    EXPECT_EQ(InstallToFinish({true, false, false}, /*aTypeFolder=*/false),
              L"Мастер установки успешно обновил программу на Вашем компьютере.");
    ExpectProductFilesFromPayload();
    EXPECT_FALSE(Exists(ProductFolder() + L"AA_v3.exe"));
    ExpectShortcuts();
    ExpectRecorded(L"5.10.150");
}

TEST_F(InstallationTest, RepairLeavesTheLastWorkedVersion)
{
    RecordInstalled(L"5", L"10", L"158");
    fKey.SetText(L"LastWorkedPlatform", L"5");
    fKey.SetText(L"LastWorkedVersion", L"9");
    fKey.SetText(L"LastWorkedBuild", L"140");
    InstallToFinish({true, false, false}, /*aTypeFolder=*/false);
    ExpectProductFilesFromPayload();
    ExpectRecorded(L"5.9.140");
}

TEST_F(InstallationTest, OnlyEImzoWritesShortcutsAndToolsButRecordsNoProductVersion)
{
    EXPECT_EQ(InstallToFinish({false, true, false}), kSuccess);
    EXPECT_FALSE(Exists(ProductFolder() + L"GrDef.ini"));
    EXPECT_FALSE(Exists(ProductFolder() + L"AA_v3.exe"));
    for (const wchar_t* file : {L"rar.exe", L"unrar.exe"})
        EXPECT_TRUE(Exists(ProductFolder() + file)) << testing::PrintToString(std::wstring(file));
    // The product's files were not installed: nothing claims their version.
    EXPECT_FALSE(Exists(ProductFolder() + L"verinfo.ini"));
    EXPECT_TRUE(fKey.Values().empty());
    // The product's archive was staged but never unpacked in full.
    EXPECT_TRUE(Exists(StagingFolder() + L"Harvex.rar"));
    ExpectShortcuts();
}

TEST_F(InstallationTest, AbandonedDuringTheEImzoWaitKeepsTheProductWithItsRecordsAndStopsBeforeShortcuts)
{
    SetEnvironmentVariableW(L"DEMO_AUTOCLOSE_SECONDS", nullptr);  // the setup waits for its user
    TInstallerRun run(DEMO_INSTALLER);
    StartToNewsPage(run, {true, true, true});
    ASSERT_FALSE(HasFatalFailure());
    run.Press(idNext);
    ASSERT_TRUE(run.WaitUntil([] { return FindWindowTitled(L"E-Imzo") != nullptr; }, 300s));
    ASSERT_TRUE(run.WaitUntil([&] { return run.TextOf(idLbl4) == L"Следуйте инструкциям установки EImzo"; }, 60s));

    run.CloseWindow();
    const auto question = run.AnswerMessageBox(30s, IDYES);
    ASSERT_TRUE(question);
    EXPECT_EQ(*question, WizardTexts::AskAbortOnClose);
    EXPECT_TRUE(run.WaitForExit(120s));

    // The product is in place with its manifest and version records, written
    // as soon as its files were; nothing after the E-Imzo step was begun.
    EXPECT_TRUE(Exists(ProductFolder() + L"GrDef.ini"));
    EXPECT_FALSE(Exists(ProductFolder() + L"AA_v3.exe"));
    EXPECT_TRUE(LinkFilesIn(AllUsersDesktop()).empty());
    EXPECT_TRUE(LinkFilesIn(UserDesktop()).empty());
    EXPECT_EQ(ReadFileBytes(ProductFolder() + L"verinfo.ini"), ReadFileBytes(DEMO_BUILD_DIR L"\\verinfo.ini"));
    EXPECT_TRUE(Exists(StagingFolder() + L"verinfo.ini"));
    ExpectRecorded(L"0.0.0");
}

TEST_F(InstallationTest, InstallIsRefusedWhileAProgramNamedLikeTheProductRuns)
{
    const test_support::TRunningProgram namesake = RunProductNamesakeElsewhere();
    TInstallerRun run(DEMO_INSTALLER);
    StartToNewsPage(run, {});
    ASSERT_FALSE(HasFatalFailure());
    run.Press(idNext);
    const auto refusal = run.AnswerMessageBox(60s, IDOK);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, WizardTexts::ProgramRunning);
    EXPECT_EQ(run.ActivePage(), TPage::News);
    EXPECT_FALSE(Exists(StagingFolder() + L"Harvex.rar"));
    EXPECT_TRUE(fKey.Values().empty());
}

TEST_F(InstallationTest, AntivirusMessageWhenTheTrialExtractionYieldsNoExecutable)
{
    // The trial extraction's folder cannot come into being (a file holds its name),
    // so the product's executable does not appear, as when an antivirus program takes it.
    std::filesystem::create_directories(StagingFolder());
    WriteFileBytes(StagingFolder() + L"Harvex", "not a folder");
    TInstallerRun run(DEMO_INSTALLER);
    StartToNewsPage(run, {});
    ASSERT_FALSE(HasFatalFailure());
    run.Press(idNext);
    const auto warning = run.AnswerMessageBox(120s, IDOK);
    ASSERT_TRUE(warning);
    EXPECT_EQ(*warning, std::wstring(WizardTexts::AntivirusBlocked) + InstallFolder());
    EXPECT_EQ(run.ActivePage(), TPage::News);
    EXPECT_FALSE(Exists(ProductFolder() + L"GrDef.ini"));
    EXPECT_TRUE(fKey.Values().empty());
}

TEST_F(InstallationTest, AFailedCopyIsReportedAndTheRegistryLeftAsItWas)
{
    RecordInstalled(L"5", L"10", L"150");
    fKey.SetText(L"UpdateState", L"0");
    fKey.SetText(L"LastWorkedBuild", L"140");
    const auto before = fKey.Values();
    // Another program holds an installed file that the manifest replaces, without sharing.
    std::filesystem::create_directories(ProductFolder());
    WriteFileBytes(ProductFolder() + L"GrDef.ini", "held");
    HANDLE held = CreateFileW((ProductFolder() + L"GrDef.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    TInstallerRun run(DEMO_INSTALLER);
    StartToNewsPage(run, {true, false, false}, /*aTypeFolder=*/false);
    ASSERT_FALSE(HasFatalFailure());
    run.Press(idNext);
    const auto report = run.AnswerMessageBox(300s, IDOK);
    ASSERT_TRUE(report);
    EXPECT_NE(report->find(L"Установка не завершена"), std::wstring::npos) << testing::PrintToString(*report);
    EXPECT_NE(report->find(ProductFolder() + L"GrDef.ini"), std::wstring::npos) << testing::PrintToString(*report);
    EXPECT_EQ(report->find(L"Harvex.ini"), std::wstring::npos) << testing::PrintToString(*report);
    ASSERT_TRUE(run.WaitForPage(TPage::Finish, 60s));
    EXPECT_EQ(run.TextOf(idLbl5), WizardTexts::InstallationFailed);
    run.Press(idNext);
    EXPECT_TRUE(run.WaitForExit(60s));
    CloseHandle(held);

    EXPECT_EQ(ReadFileBytes(ProductFolder() + L"GrDef.ini"), "held");
    EXPECT_FALSE(Exists(ProductFolder() + L"Harvex.ini"));  // the others were taken out again
    // No manifest beside the product claims the offered version either.
    EXPECT_FALSE(Exists(ProductFolder() + L"verinfo.ini"));
    EXPECT_EQ(fKey.Values(), before);
}

}  // namespace
