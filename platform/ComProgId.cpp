#include "platform/ComProgId.h"

#include <windows.h>
#include <objbase.h>

bool IsProgIdRegistered(const std::wstring& aProgId)
{
    CLSID classId{};
    return SUCCEEDED(CLSIDFromProgID(aProgId.c_str(), &classId));
}
