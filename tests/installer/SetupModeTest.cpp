// The installation mode and the Welcome and Finish texts it selects, to the letter.
#include "installer/SetupMode.h"

#include <gtest/gtest.h>

namespace {

TEST(DecideSetupModeTest, ModeFollowsProductAndVersions)
{
    struct {
        bool ProductFound;
        bool VersionsDiffer;
        TSetupMode Mode;
    } const cases[] = {
        {false, true, TSetupMode::smNewInstall},
        {false, false, TSetupMode::smNewInstall},
        {true, true, TSetupMode::smUpdate},
        {true, false, TSetupMode::smRepair},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideSetupMode(c.ProductFound, c.VersionsDiffer), c.Mode)
            << "found=" << c.ProductFound << " differ=" << c.VersionsDiffer;
}

TEST(SetupTextsForTest, NewInstallationNamesTheOfferedVersion)
{
    const TSetupTexts texts = SetupTextsFor(TSetupMode::smNewInstall, L"", L"5.10.158");
    EXPECT_EQ(texts.lbl2, L"Мастер установки произведет ");  // е, and a trailing blank
    EXPECT_EQ(texts.lbl11, L"новую установку");
    EXPECT_EQ(texts.lbl12, L"\"Сорвента\" версия: 5.10.158");
    EXPECT_EQ(texts.lbl5, L"Мастер установки успешно завершил установку программы на Ваш компьютер.");
}

TEST(SetupTextsForTest, UpdateNamesBothVersionsOnTwoLines)
{
    const TSetupTexts texts = SetupTextsFor(TSetupMode::smUpdate, L"5.9.100", L"5.10.158");
    EXPECT_EQ(texts.lbl2, L"Мастер установки произведёт");  // ё, no blank
    EXPECT_EQ(texts.lbl11, L"обновление ");
    EXPECT_EQ(texts.lbl12, L"\"Сорвента\" \x63 версии: 5.9.100\r до версии: 5.10.158");
    EXPECT_EQ(texts.lbl5, L"Мастер установки успешно обновил программу на Вашем компьютере.");
}

TEST(SetupTextsForTest, UpdateTextUsesTheLatinC)
{
    const std::wstring lbl12 = SetupTextsFor(TSetupMode::smUpdate, L"1.1.1", L"2.2.2").lbl12;
    const size_t at = lbl12.find(L" версии: ");
    ASSERT_NE(at, std::wstring::npos);
    ASSERT_GE(at, 1u);
    EXPECT_EQ(static_cast<unsigned>(lbl12[at - 1]), 0x63u);  // not the Cyrillic с (U+0441)
}

TEST(SetupTextsForTest, RepairNamesTheInstalledVersion)
{
    const TSetupTexts texts = SetupTextsFor(TSetupMode::smRepair, L"5.10.158", L"5.10.158");
    EXPECT_EQ(texts.lbl2, L"Мастер установки произведёт");
    EXPECT_EQ(texts.lbl11, L"исправление");
    EXPECT_EQ(texts.lbl12, L"\"Сорвента\" версии: 5.10.158");
    EXPECT_EQ(texts.lbl5, L"Мастер установки успешно обновил программу на Вашем компьютере.");
}

TEST(WizardTitleTest, NamesTheOfferedVersion)
{
    EXPECT_EQ(WizardTitle(L"5.10.158"), L"TVX Installer - «Сорвента» версия 5.10.158");
    EXPECT_EQ(WizardTitle(L"0.0.0"), L"TVX Installer - «Сорвента» версия 0.0.0");
}

}  // namespace
