#pragma once
// Installers packed from the demonstration payload with some of its files
// replaced, as the packer makes them (digests recorded: only the content differs).
#include "ScratchFolder.h"

#include <map>
#include <string>

// Packs the demonstration payload with aReplaced (resource file name, such as
// "HARVEX.1049", to its bytes) into an installer in aScratch; its path.
std::wstring PackVariant(const test_support::ScratchFolder& aScratch,
                         const std::map<std::wstring, std::string>& aReplaced);

// A file of the demonstration payload's build folder ("resinfo.ini", "payload\HARVEX.1049").
std::string DemoFile(const wchar_t* aName);
