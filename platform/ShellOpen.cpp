#include "platform/ShellOpen.h"

#include <shellapi.h>

INT_PTR ShellExecuteFile(HWND aParent, const std::wstring& aVerb, const std::wstring& aFile,
                         const std::wstring& aParameters, int aShowMode)
{
    const HINSTANCE answer = ShellExecuteW(aParent, aVerb.empty() ? nullptr : aVerb.c_str(), aFile.c_str(),
                                           aParameters.c_str(), nullptr, aShowMode);
    return reinterpret_cast<INT_PTR>(answer);
}

void ShellOpenFile(const std::wstring& aVerb, const std::wstring& aFile, const std::wstring& aParameters,
                   int aShowMode)
{
    ShellExecuteFile(nullptr, aVerb, L"\"" + aFile + L"\"", aParameters, aShowMode);
}
