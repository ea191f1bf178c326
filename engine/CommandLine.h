#pragma once
#include <optional>
#include <string>
#include <vector>

// The switches of the installer and of the uninstaller. Switch names match
// without regard to letter case; a value follows "=" directly.

// Which components an installation installs.
struct TComponentChoice {
    bool Product = true;
    bool EImzo = false;
    bool RemoteAssistant = true;
    bool operator==(const TComponentChoice&) const = default;
};

// The installer: /S (unattended), /D=<folder>, /COMPONENTS=<list>, /LOG=<file>.
struct TInstallerOptions {
    bool Unattended = false;
    std::optional<std::wstring> Folder;              // /D=, as typed
    std::optional<TComponentChoice> Components;      // /COMPONENTS=
    std::optional<std::wstring> LogFile;             // /LOG=
};

// The uninstaller: /S (no question), /PURGE (the user's data too, with /S),
// /LOG=<file>; and the two switches by which it hands itself over to its
// copy in the temporary folder.
struct TUninstallerOptions {
    bool Unattended = false;
    bool Purge = false;
    std::optional<std::wstring> LogFile;
    std::optional<std::wstring> ProductFolder;  // /PRODUCT=<folder>: the folder to remove (the copy's)
    std::optional<std::wstring> Handoff;        // /HANDOFF=<pipe>,<process>: the original's handles
};

// The options, or a reason (for the usage text) when an argument is not understood.
template <typename TOptions>
struct TParsed {
    TOptions Options;
    std::wstring Error;  // empty when every argument was understood
};

TParsed<TInstallerOptions> ParseInstallerArguments(const std::vector<std::wstring>& aArguments);
TParsed<TUninstallerOptions> ParseUninstallerArguments(const std::vector<std::wstring>& aArguments);

// "product,eimzo,aa" in any order and letter case; nothing for an empty list or an unknown name.
std::optional<TComponentChoice> ParseComponentList(const std::wstring& aList);
// "product,aa" in the order above: how a choice is written in the log.
std::wstring ComponentListText(const TComponentChoice& aChoice);

// aArgument as one argument of a command line: in double quotes, with the
// backslashes before a quote (and before the closing quote) doubled and its own
// quotes escaped, so that the platform's splitting gives it back unchanged.
std::wstring QuoteArgument(const std::wstring& aArgument);

std::wstring InstallerUsageText();
std::wstring UninstallerUsageText();
