#include "platform/ShellExecution.h"

#include <shellapi.h>

INT_PTR ShellExecuteOperation(HWND aParent, const std::wstring& aOperation, const std::wstring& aFile,
                              const std::wstring& aParameters, int aShow)
{
    const HINSTANCE answer =
        ShellExecuteW(aParent, aOperation.empty() ? nullptr : aOperation.c_str(), aFile.c_str(),
                      aParameters.empty() ? nullptr : aParameters.c_str(), nullptr, aShow);
    return reinterpret_cast<INT_PTR>(answer);
}
