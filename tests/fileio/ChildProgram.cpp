// A small program the file and process tests start:
//   record <file> [exit code]   writes its command line and current folder
//                               (UTF-8, one per line) to <file> and ends with the code
//   hold <event name>           runs until the named event is set
//   anything else               writes its command line and current folder to
//                               "<its own path>.command.txt" and ends with 0, so
//                               that it can stand in for a program started with
//                               that program's own parameters
#include <windows.h>

#include <cwchar>
#include <string>

namespace {
std::string Utf8(const std::wstring& aText)
{
    std::string bytes(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, aText.c_str(), static_cast<int>(aText.size()),
                                                              nullptr, 0, nullptr, nullptr)),
                      '\0');
    WideCharToMultiByte(CP_UTF8, 0, aText.c_str(), static_cast<int>(aText.size()), bytes.data(),
                        static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

bool WriteRecord(const std::wstring& aFile)
{
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    const std::string text = Utf8(GetCommandLineW()) + "\n" + Utf8(folder) + "\n";
    HANDLE file = CreateFileW(aFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return true;
}
}

int wmain(int argc, wchar_t** argv)
{
    if (argc >= 3 && std::wcscmp(argv[1], L"record") == 0) {
        if (!WriteRecord(argv[2])) return 90;
        return argc >= 4 ? _wtoi(argv[3]) : 0;
    }
    if (argc >= 3 && std::wcscmp(argv[1], L"hold") == 0) {
        HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, argv[2]);
        if (event == nullptr) return 91;
        // Bounded, so that a test that dies never leaves this program behind for long.
        WaitForSingleObject(event, 120000);
        CloseHandle(event);
        return 0;
    }
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return WriteRecord(std::wstring(self) + L".command.txt") ? 0 : 90;
}
