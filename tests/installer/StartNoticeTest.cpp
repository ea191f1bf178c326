// What the wizard says at its start about an interrupted installation it undid:
// nothing, that everything is back, or which files are not and where their
// earlier copies stay.
#include "installer/StartNotice.h"
#include "installer/WizardTexts.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::wstring> Files(size_t aCount)
{
    std::vector<std::wstring> files;
    for (size_t i = 1; i <= aCount; ++i) files.push_back(L"D:\\TVX\\Harvex\\File" + std::to_wstring(i) + L".dll");
    return files;
}

const std::wstring Backup = L"D:\\TVX\\Harvex\\tmp\\Backup\\";

TEST(StartNoticeTest, SaysWhatTheUndoAtTheStartCouldAndCouldNotDo)
{
    const std::wstring head = WizardTexts::InterruptedInstallationNotUndone;
    const std::wstring tail = std::wstring(L"\r") + WizardTexts::EarlierCopiesKeptIn + Backup + L"\r" +
                              WizardTexts::CloseTheirPrograms;
    const struct {
        const char* what;
        TInterruptedInstallation found;
        std::wstring notice;
    } cases[] = {
        {"nothing interrupted", {}, L""},
        {"everything put back", {true, {}, L""}, WizardTexts::InterruptedInstallationUndone},
        {"one file held", {true, Files(1), Backup}, head + L"\rD:\\TVX\\Harvex\\File1.dll" + tail},
        {"five files, all named",
         {true, Files(5), Backup},
         head + L"\rD:\\TVX\\Harvex\\File1.dll\rD:\\TVX\\Harvex\\File2.dll\rD:\\TVX\\Harvex\\File3.dll"
                L"\rD:\\TVX\\Harvex\\File4.dll\rD:\\TVX\\Harvex\\File5.dll" + tail},
        {"more than a box holds: five and a count",
         {true, Files(7), Backup},
         head + L"\rD:\\TVX\\Harvex\\File1.dll\rD:\\TVX\\Harvex\\File2.dll\rD:\\TVX\\Harvex\\File3.dll"
                L"\rD:\\TVX\\Harvex\\File4.dll\rD:\\TVX\\Harvex\\File5.dll\r" + WizardTexts::AndMore + L"2" + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(InterruptedInstallationNotice(c.found), c.notice);
    }
}

TEST(StartNoticeTest, TheLogSaysWhetherTheUndoWasWhole)
{
    EXPECT_EQ(UndoneLogLine({true, {}, L""}), L"An interrupted installation was undone");
    EXPECT_EQ(UndoneLogLine({true, Files(3), Backup}), L"An interrupted installation was undone in part: 3 files not put back");
}

}  // namespace
