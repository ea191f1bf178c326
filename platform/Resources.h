#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

// The bytes of one raw-data (RCDATA) resource, where the module's image holds them.
struct TResourceBytes {
    const void* Data = nullptr;
    uint32_t Size = 0;
    // Where the bytes lie in the module's file, when that can be told.
    std::optional<uint64_t> FileOffset;
};

// The file a module was loaded from (the running program for nullptr); empty
// when the platform does not tell (a module loaded as a data file).
std::wstring ModuleFilePath(HMODULE aModule);

// Looks up the RCDATA resource aName (letter case does not matter) in aModule:
// the variant of aPreferredLanguage where there is one, else the variant the
// platform's ordinary lookup gives. Nothing when the name does not exist.
std::optional<TResourceBytes> FindDataResource(HMODULE aModule, const std::wstring& aName,
                                               uint16_t aPreferredLanguage);
