#pragma once
#include <windows.h>

#include <string>

// Asks the shell to carry out aVerb ("open", "print", ...; empty for the file's
// default) on aFile as it stands, with aParameters, owned by aParent (none when
// null) and shown as aShowMode says (SW_HIDE, SW_SHOWNORMAL, ...). Returns the
// shell's answer: above 32 when it succeeded.
INT_PTR ShellExecuteFile(HWND aParent, const std::wstring& aVerb, const std::wstring& aFile,
                         const std::wstring& aParameters, int aShowMode);

// Hands aFile, put in double quotes, to the shell with aVerb and aParameters (an
// empty text is passed as an empty string) and the show mode. No owner window
// and no working folder. The shell's answer is not examined: a failure is silent.
void ShellOpenFile(const std::wstring& aVerb, const std::wstring& aFile, const std::wstring& aParameters,
                   int aShowMode);
