#include "platform/InstanceGuard.h"

TInstanceGuard::TInstanceGuard(const std::wstring& aName)
{
    SetLastError(ERROR_SUCCESS);  // a stale code from earlier calls must not refuse the start
    HANDLE mutex = CreateMutexW(nullptr, TRUE, aName.c_str());
    fClaimed = GetLastError() == ERROR_SUCCESS && mutex != nullptr;
    fMutex.Reset(mutex);
}
