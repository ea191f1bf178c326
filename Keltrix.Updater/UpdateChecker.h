#pragma once
#include "Keltrix.Updater/BaseUpdater.h"

// Finds the version the update server offers next. After CheckUpdate the caller
// reads the installed (Current) and offered (Actual) numbers from Version().
class TUpdateChecker : public TBaseUpdater {
public:
    using TBaseUpdater::TBaseUpdater;

    // utVersion asks for the newest version, any other type for the newest build of
    // the installed version. False when no version is installed.
    bool CheckUpdate(TUpdateType aCheckerType);
};
