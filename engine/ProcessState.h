#pragma once
#include <atomic>
#include <string>

// State shared by the wizard and the installation engine for the whole process.

// The user abandoned the installer (Cancel or close confirmed) or pressed
// "Закрыть"; waits and the installation sequence stop at their next check.
// Atomic: it is set on the window thread and may be read by waits anywhere.
inline std::atomic<bool> AbortRequested{false};

// Where payload files are written, always ending with a backslash: the user's
// temporary folder from the wizard's first show, the install folder +
// "Harvex\tmp\" from the first staging on. Read and written on the window
// thread only; an extraction worker gets its own copy of what it needs.
inline std::wstring StagingFolder;
