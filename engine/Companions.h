#pragma once
#include <string>
#include <vector>

class TPayloadStore;
class TWizardForEngine;

// The two outside programs the installer offers beside the product. Each step
// returns what went wrong, for the user (empty when nothing did).

// Unpacks the E-Imzo setup into the staging folder, the gauge following the
// bytes the archive's headers say it yields, starts it through the shell and
// waits, with the Progress page saying so, while a process named like it runs
// and AbortRequested is not set. Between two looks at the process list the window
// messages run for a short pause, so the wait does not keep a processor busy.
// When the extractor fails (or cannot start) the setup is not started, and the
// failure with the extractor's exit code is what went wrong; an extraction the
// user abandoned is none. The staged archive and the unpacked files are removed
// afterwards.
std::vector<std::wstring> InstallEImzo(TWizardForEngine& aWizard, const TPayloadStore& aStore);

// Unpacks the remote-assistance tool into the product folder, replacing an
// earlier copy there; it is neither started nor registered.
std::vector<std::wstring> InstallRemoteAssistant(TWizardForEngine& aWizard, const TPayloadStore& aStore);

// The pause between two passes of the E-Imzo wait, in milliseconds.
inline constexpr unsigned EImzoWaitPauseMs = 500;
