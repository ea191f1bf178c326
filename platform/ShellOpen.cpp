#include "platform/ShellOpen.h"

#include <windows.h>
#include <shellapi.h>

void ShellOpenFile(const std::wstring& aVerb, const std::wstring& aFile, const std::wstring& aParameters,
                   int aShowMode)
{
    const std::wstring quoted = L"\"" + aFile + L"\"";
    ShellExecuteW(nullptr, aVerb.c_str(), quoted.c_str(), aParameters.c_str(), nullptr, aShowMode);
}
