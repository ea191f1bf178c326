#include "platform/FileRemoval.h"

#include <windows.h>

bool DeleteAtRestart(const std::wstring& aPath)
{
    return MoveFileExW(aPath.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}
