#include "installer/DriveProbe.h"

#include "platform/Files.h"

std::wstring DefaultInstallFolder()
{
    if (SetCurrentFolder(L"d:\\")) return L"D:\\TVX\\";
    return L"C:\\TVX\\";
}
