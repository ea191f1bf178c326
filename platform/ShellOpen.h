#pragma once
#include <string>

// Hands aFile, put in double quotes, to the shell with aVerb and aParameters (an
// empty text is passed as an empty string) and the show mode (SW_HIDE,
// SW_SHOWNORMAL, ...). No owner window and no working folder. The shell's answer
// is not examined: a failure is silent.
void ShellOpenFile(const std::wstring& aVerb, const std::wstring& aFile, const std::wstring& aParameters,
                   int aShowMode);
