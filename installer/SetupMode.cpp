#include "installer/SetupMode.h"

#include "installer/WizardTexts.h"

TSetupMode DecideSetupMode(bool aProductFound, bool aVersionsDiffer)
{
    if (!aProductFound) return TSetupMode::smNewInstall;
    return aVersionsDiffer ? TSetupMode::smUpdate : TSetupMode::smRepair;
}

std::wstring SetupModeName(TSetupMode aMode)
{
    switch (aMode) {
    case TSetupMode::smNewInstall:
        return L"new installation";
    case TSetupMode::smUpdate:
        return L"update";
    case TSetupMode::smRepair:
        break;
    }
    return L"repair";
}

TSetupTexts SetupTextsFor(TSetupMode aMode, const std::wstring& aInstalled, const std::wstring& aOffered)
{
    const std::wstring quotedProduct = std::wstring(L"\"") + WizardTexts::ProductName + L"\"";
    // The blanks, "е"/"ё" and the Latin "c" in " c версии: " are as the product has always shown them.
    switch (aMode) {
    case TSetupMode::smNewInstall:
        return {L"Мастер установки произведет ", L"новую установку", quotedProduct + L" версия: " + aOffered,
                L"Мастер установки успешно завершил установку программы на Ваш компьютер."};
    case TSetupMode::smUpdate:
        return {L"Мастер установки произведёт", L"обновление ",
                quotedProduct + L" c версии: " + aInstalled + L"\r" + L" до версии: " + aOffered,
                L"Мастер установки успешно обновил программу на Вашем компьютере."};
    case TSetupMode::smRepair:
        break;
    }
    return {L"Мастер установки произведёт", L"исправление", quotedProduct + L" версии: " + aInstalled,
            L"Мастер установки успешно обновил программу на Вашем компьютере."};
}

std::wstring WizardTitle(const std::wstring& aOffered)
{
    return WizardTexts::TitlePrefix + aOffered;
}
