#include "platform/Processes.h"

#include "platform/WinError.h"

#include <psapi.h>
#include <tlhelp32.h>

namespace {

constexpr DWORD kLongPathChars = 32768;

// The NT family: each process's first module, or, where its modules cannot be
// read (a 64-bit process seen from this 32-bit program, or one that grants
// only limited query rights), the image path the system keeps for it.
std::wstring ImagePathOf(DWORD aProcessId)
{
    std::wstring path(kLongPathChars, L'\0');
    TKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, aProcessId));
    if (process) {
        HMODULE module = nullptr;
        DWORD needed = 0;
        if (EnumProcessModules(process.Get(), &module, sizeof(module), &needed)) {
            const DWORD length = GetModuleFileNameExW(process.Get(), module, path.data(), kLongPathChars);
            if (length != 0) return path.substr(0, length);
        }
    }
    TKernelHandle limited(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, aProcessId));
    if (!limited) return {};
    DWORD length = kLongPathChars;
    if (!QueryFullProcessImageNameW(limited.Get(), 0, path.data(), &length)) return {};
    return path.substr(0, length);
}

std::vector<DWORD> ProcessIds()
{
    // A full buffer may have cut the list short: grow until it is not full.
    std::vector<DWORD> ids(1024);
    for (;;) {
        DWORD bytes = 0;
        if (!EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes)) return {};
        if (bytes < ids.size() * sizeof(DWORD)) {
            ids.resize(bytes / sizeof(DWORD));
            return ids;
        }
        ids.resize(ids.size() * 2);
    }
}

}  // namespace

std::vector<std::wstring> SnapshotExecutableNames()
{
    TKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.Get() == INVALID_HANDLE_VALUE) {
        snapshot.Release();
        throw EOSError(L"CreateToolhelp32Snapshot", GetLastError());
    }
    std::vector<std::wstring> names;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry))
        names.push_back(entry.szExeFile);
    return names;
}

TKernelHandle StartProgram(const std::wstring& aCommandLine, const std::wstring& aWorkingFolder, WORD aShow,
                           uint32_t* aError)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = aShow;
    PROCESS_INFORMATION started{};
    std::wstring commandLine = aCommandLine;  // the platform may write into it
    const BOOL ok = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                                   CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr,
                                   aWorkingFolder.empty() ? nullptr : aWorkingFolder.c_str(), &startup, &started);
    if (aError != nullptr) *aError = ok ? 0 : GetLastError();
    if (!ok) return TKernelHandle();
    CloseHandle(started.hThread);
    return TKernelHandle(started.hProcess);
}

uint32_t WaitForProgramEnd(HANDLE aProcess)
{
    WaitForSingleObject(aProcess, INFINITE);
    DWORD exitCode = 0;
    return GetExitCodeProcess(aProcess, &exitCode) ? exitCode : static_cast<uint32_t>(-1);
}

std::vector<std::wstring> RunningProcessImages()
{
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    if (!GetVersionExW(&version)) return {};
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        // The list is read silently: no snapshot, no processes.
        try {
            return SnapshotExecutableNames();
        } catch (const EOSError&) {
            return {};
        }
    }
    if (version.dwPlatformId != VER_PLATFORM_WIN32_NT) return {};
    std::vector<std::wstring> images;
    for (DWORD id : ProcessIds()) {
        std::wstring path = ImagePathOf(id);
        if (!path.empty()) images.push_back(std::move(path));
    }
    return images;
}
