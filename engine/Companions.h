#pragma once
#include <string>
#include <vector>

class TPayloadStore;
class TWizardForEngine;

// The two outside programs the installer offers beside the product. Each step
// returns what went wrong, for the user (empty when nothing did).

// Unpacks the E-Imzo setup into the staging folder, starts it through the shell
// and waits, with the Progress page saying so, while a process named like it runs
// and AbortRequested is not set. Between two looks at the process list the window
// messages run for a short pause, so the wait does not keep a processor busy.
// The staged archive and the unpacked files are removed afterwards.
std::vector<std::wstring> InstallEImzo(TWizardForEngine& aWizard, const TPayloadStore& aStore);

// Unpacks the remote-assistance tool into the product folder, replacing an
// earlier copy there; it is neither started nor registered.
std::vector<std::wstring> InstallRemoteAssistant(TWizardForEngine& aWizard, const TPayloadStore& aStore);

// The pause between two passes of the E-Imzo wait, in milliseconds.
inline constexpr unsigned EImzoWaitPauseMs = 250;
