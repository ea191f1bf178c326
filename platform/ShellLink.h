#pragma once
#include <string>

// Shell-link (.lnk) files through the system's ShellLink object. The calling
// thread must have initialised the component services (an apartment).

// Writes aLinkFile pointing at aTarget with aArguments and aWorkingFolder; nothing
// else (description, icon, hot key, show state) is set. Raises EOSError when the
// ShellLink object cannot be created and "Interface not supported" when it lacks
// one of its interfaces. False when the file could not be saved.
bool CreateShellLinkFile(const std::wstring& aTarget, const std::wstring& aArguments,
                         const std::wstring& aWorkingFolder, const std::wstring& aLinkFile);

// What a link file holds, as the ShellLink object reads it back.
struct TShellLinkFields {
    std::wstring Target;
    std::wstring Arguments;
    std::wstring WorkingFolder;
};

// Nothing when the file cannot be loaded as a link.
bool ReadShellLinkFile(const std::wstring& aLinkFile, TShellLinkFields& outFields);
