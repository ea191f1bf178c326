#pragma once
#include <string>
#include <vector>

class TPayloadStore;
class TWizardForEngine;
struct TFailedEntry;

// The installation on the Progress page, from its start to the Finish page, in a
// fixed order: the product, E-Imzo, the remote-assistance tool (each when
// chosen), the desktop shortcuts, the manifest and the RAR tools in the product
// folder; then the Finish page, the staging files removed, and the installed
// version, the install folder and a clean update state recorded. Clears
// AbortRequested first and returns early, leaving the Progress page, when it is
// set after the product or after the companions.
//
// When files of the product were not installed or a step went wrong, the user is
// told which and why, the Finish page says the installation failed, and the
// registry and the product folder's manifest keep what they held: the offered
// version is not recorded as installed.
// How the installation ended, for an unattended run's exit code. Every step and
// file is also written to the installation log.
struct TInstallationOutcome {
    bool Completed = false;         // everything chosen was installed and recorded
    bool Abandoned = false;         // AbortRequested stopped it between steps
    bool ExtractionFailed = false;  // files of the product or a companion did not come out of their archive
    bool FilesFailed = false;       // files or shortcuts could not be put in place
};
TInstallationOutcome RunInstallation(TWizardForEngine& aWizard, const TPayloadStore& aStore);

// One line for the user per file of the product that was not installed.
std::vector<std::wstring> DescribeFailedEntries(const std::vector<TFailedEntry>& aFailed);

// The message listing what went wrong, at most aShownLines lines of it.
std::wstring InstallationFailureText(const std::vector<std::wstring>& aProblems, size_t aShownLines = 20);
