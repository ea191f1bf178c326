#include "installer/StartNotice.h"

#include "installer/WizardTexts.h"

namespace {

// A message box shows this many names; the install log names them all.
constexpr size_t ListedFiles = 5;

}  // namespace

std::wstring InterruptedInstallationNotice(const TInterruptedInstallation& aFound)
{
    if (!aFound.Found) return {};
    // Saying the earlier files are back when some are not would hide them from the user.
    if (aFound.NotRestored.empty()) return WizardTexts::InterruptedInstallationUndone;
    std::wstring text = WizardTexts::InterruptedInstallationNotUndone;
    for (size_t i = 0; i < aFound.NotRestored.size() && i < ListedFiles; ++i) text += L"\r" + aFound.NotRestored[i];
    if (aFound.NotRestored.size() > ListedFiles)
        text += L"\r" + std::wstring(WizardTexts::AndMore) + std::to_wstring(aFound.NotRestored.size() - ListedFiles);
    return text + L"\r" + WizardTexts::EarlierCopiesKeptIn + aFound.BackupFolder + L"\r" +
           WizardTexts::CloseTheirPrograms;
}

std::wstring UndoneLogLine(const TInterruptedInstallation& aFound)
{
    if (aFound.NotRestored.empty()) return L"An interrupted installation was undone";
    return L"An interrupted installation was undone in part: " + std::to_wstring(aFound.NotRestored.size()) +
           L" files not put back";
}
