#include "platform/FileMove.h"

#include <windows.h>

uint32_t MoveFileNoReplace(const std::wstring& aFrom, const std::wstring& aTo)
{
    return MoveFileW(aFrom.c_str(), aTo.c_str()) ? 0 : GetLastError();
}
