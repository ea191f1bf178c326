#include "platform/ProcessSnapshotNames.h"

#include "platform/OwnedHandle.h"
#include "platform/WinError.h"

#include <windows.h>
#include <tlhelp32.h>

std::vector<std::wstring> SnapshotExecutableNames()
{
    HANDLE handle = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (handle == INVALID_HANDLE_VALUE) throw EOSError(L"CreateToolhelp32Snapshot", GetLastError());
    TKernelHandle snapshot(handle);
    std::vector<std::wstring> names;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry))
        names.emplace_back(entry.szExeFile);
    return names;
}
