#pragma once
#include <atomic>
#include <string>

// State shared by the wizard and the installation engine for the whole process.

// The user abandoned the installer (Cancel or close confirmed) or pressed
// "Закрыть"; waits and the installation sequence stop at their next check.
// Atomic because an extraction worker may look at it while the window sets it.
inline std::atomic<bool> AbortRequested{false};

// Where payload files are written, always ending with a backslash: the user's
// temporary folder from the wizard's first show, the install folder +
// "Harvex\tmp\" from the first staging on.
inline std::wstring StagingFolder;
