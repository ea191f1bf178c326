// A small program the engine tests start in place of real ones:
//   stand-in hold <file> <ready-marker>   opens <file> without sharing, then waits to be ended
//   stand-in sleep <ready-marker>         only waits to be ended (a running "product")
//   ... "slow.bin" "<destination>"        as the extractor with that mask (any mask with STAND_IN_EXTRACTOR
//                                         set to "slow"): writes <destination>\slow.bin as
//                                         "slow.bin.rar-partial" in four pieces of 4096 bytes,
//                                         300 ms apart, then renames it into place
//   anything else                         behaves as the extractor: writes its command line, its
//                                         working folder and whether its last argument names an
//                                         existing folder to "command-line.txt" beside itself.
//                                         With STAND_IN_EXTRACTOR set to "fail" or "hang", a trial
//                                         extraction (mask "Harvex.exe") puts a copy of the stand-in
//                                         there as Harvex.exe; a full one writes "Partial.txt" into
//                                         the destination, then ends with exit code 7 ("fail") or
//                                         holds that file open without sharing until it is ended ("hang")
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

void WriteText(const std::wstring& aPath, const std::wstring& aText)
{
    HANDLE file = CreateFileW(aPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, aText.data(), static_cast<DWORD>(aText.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
}

std::wstring OwnFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.rfind(L'\\') + 1);
}

}  // namespace

int wmain(int aCount, wchar_t** aArguments)
{
    const std::wstring mode = aCount > 1 ? aArguments[1] : L"";
    if (mode == L"hold" && aCount == 4) {
        HANDLE held = CreateFileW(aArguments[2], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (held == INVALID_HANDLE_VALUE) return 3;
        WriteText(aArguments[3], L"ready");
        Sleep(INFINITE);
    }
    if (mode == L"sleep" && aCount == 3) {
        WriteText(aArguments[2], L"ready");
        Sleep(INFINITE);
    }
    wchar_t behaviour[16] = {};
    GetEnvironmentVariableW(L"STAND_IN_EXTRACTOR", behaviour, 16);
    const std::wstring asked = behaviour;
    if (aCount >= 3 && (std::wstring(aArguments[aCount - 2]) == L"slow.bin" || asked == L"slow")) {
        std::wstring target = aArguments[aCount - 1];
        // A destination given with its last backslash ("...\EImzo\") escapes the
        // closing quote as the C runtime reads the line.
        if (target.back() == L'"') target.pop_back();
        if (target.back() != L'\\') target += L'\\';
        target += L"slow.bin";
        const std::wstring partial = target + L".rar-partial";
        HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return 9;
        const std::string piece(4096, 'x');
        for (int i = 0; i < 4; ++i) {
            Sleep(300);
            DWORD written = 0;
            WriteFile(file, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr);
        }
        CloseHandle(file);
        return MoveFileExW(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 9;
    }
    if ((asked == L"fail" || asked == L"hang") && aCount > 3) {
        const std::wstring mask = aArguments[aCount - 2];
        std::wstring destination = aArguments[aCount - 1];
        if (destination.back() != L'\\') destination += L'\\';
        if (mask == L"Harvex.exe") {
            wchar_t self[MAX_PATH] = {};
            GetModuleFileNameW(nullptr, self, MAX_PATH);
            return CopyFileW(self, (destination + mask).c_str(), FALSE) ? 0 : 2;
        }
        WriteText(destination + L"Partial.txt", L"part of an extraction");
        if (asked == L"fail") return 7;
        HANDLE held = CreateFileW((destination + L"Partial.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
        Sleep(INFINITE);
        CloseHandle(held);
    }
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    const DWORD last = aCount > 1 ? GetFileAttributesW(aArguments[aCount - 1]) : INVALID_FILE_ATTRIBUTES;
    const bool destinationExists = last != INVALID_FILE_ATTRIBUTES && (last & FILE_ATTRIBUTE_DIRECTORY) != 0;
    WriteText(OwnFolder() + L"command-line.txt",
              std::wstring(GetCommandLineW()) + L"\n" + folder + L"\n" + (destinationExists ? L"1" : L"0"));
    return 0;
}
