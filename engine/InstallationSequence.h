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
// The product's step is all or nothing: when a file of the product was not
// installed, the extractor failed, or the user abandoned the extraction or the
// copy, the install folder is put back as it was, the user is told which and
// why, the Finish page says the installation failed, and the registry and the
// product folder's manifest keep what they held. Once the product's files are
// all in place its manifest and version are recorded, before anything else;
// without the product neither is. A companion that failed or a shortcut not
// saved is a remark on the Finish page, not a failed installation.
// How the installation ended, for an unattended run's exit code. Every step and
// file is also written to the installation log.
struct TInstallationOutcome {
    bool Completed = false;         // everything chosen was installed (the product's version recorded)
    bool Abandoned = false;         // AbortRequested stopped it
    bool ExtractionFailed = false;  // the extractor failed, or files did not come out of an archive
    bool FilesFailed = false;       // files or shortcuts could not be put in place
    bool NotRecorded = false;       // the product's files are in place but its version could not be recorded
};
TInstallationOutcome RunInstallation(TWizardForEngine& aWizard, const TPayloadStore& aStore);

// One line for the user per file of the product that was not installed.
std::vector<std::wstring> DescribeFailedEntries(const std::vector<TFailedEntry>& aFailed);

// The message listing what went wrong, at most aShownLines lines of it;
// aRestored: every earlier file is back in place.
std::wstring InstallationFailureText(const std::vector<std::wstring>& aProblems, bool aRestored = true,
                                     size_t aShownLines = 20);

// The Finish page's text after an installation with remarks, one line each.
std::wstring InstallationRemarksText(const std::vector<std::wstring>& aRemarks);
