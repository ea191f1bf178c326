// Libraries are loaded from the system folder only, never from the program's
// own folder (a downloads or temporary folder where anyone may have put a DLL
// of a system library's name) nor from the current folder. Linked into every
// shipped program as an object, so the restriction is in force before any
// static initialiser runs and before any library is loaded at run time; the
// programs import only the system's known libraries at load time (others,
// such as bcrypt, are delay-loaded).
#include <windows.h>

namespace {

__attribute__((constructor(101))) void RestrictDllSearchToSystemFolder()
{
    // Present from Windows 7 with its 2011 loader update; looked up so that a
    // system without it still starts.
    using TSetDefaultDllDirectories = BOOL(WINAPI*)(DWORD);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto setDefault = reinterpret_cast<TSetDefaultDllDirectories>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDefault != nullptr) setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryW(L"");  // the current folder leaves the search order too
}

}  // namespace
