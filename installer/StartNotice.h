#pragma once
#include "engine/InterruptedInstallation.h"

#include <string>

// What the wizard tells the user once its window has appeared about an
// interrupted installation it found at the start; empty when there was none.
std::wstring InterruptedInstallationNotice(const TInterruptedInstallation& aFound);

// The install log's line for the same.
std::wstring UndoneLogLine(const TInterruptedInstallation& aFound);
