#pragma once
#include <string>

// The extractor's parameters for one archive: extract with full paths,
// overwrite, the payload password, recurse, highest priority, the solid switch
// the installer always passed, no questions; then archive, mask and destination,
// each in double quotes after one blank (so two blanks follow "-y"). Trimmed.
std::wstring ExtractorParameters(const std::wstring& aArchive, const std::wstring& aMask,
                                 const std::wstring& aDestination);

// A program's command line: the program in double quotes, one blank, the
// parameters; trimmed of blanks at both ends.
std::wstring ProgramCommandLine(const std::wstring& aProgram, const std::wstring& aParameters);
