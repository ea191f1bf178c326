#pragma once
#include <string>

// Whether this run installs the product anew, updates it or repairs it, and the
// Welcome and Finish texts that say so.

enum class TSetupMode : unsigned char { smNewInstall, smUpdate, smRepair };

// aProductFound: the registry names an install path and the product's executable
// is there. aVersionsDiffer: installed and offered versions differ either way.
TSetupMode DecideSetupMode(bool aProductFound, bool aVersionsDiffer);

// "new installation", "update" or "repair", for the log.
std::wstring SetupModeName(TSetupMode aMode);

struct TSetupTexts {
    std::wstring lbl2;   // "the wizard will perform"
    std::wstring lbl11;  // what it performs (bold)
    std::wstring lbl12;  // product and versions
    std::wstring lbl5;   // Finish page result
};

// aInstalled: the installed version's full text; aOffered: the offered one.
TSetupTexts SetupTextsFor(TSetupMode aMode, const std::wstring& aInstalled, const std::wstring& aOffered);

// The window title once the offered version is known.
std::wstring WizardTitle(const std::wstring& aOffered);
