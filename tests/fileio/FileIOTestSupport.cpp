#include "FileIOTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fileio_test {

std::wstring BuildPath(const std::wstring& aPath)
{
    if (aPath.empty() || aPath[0] != L'/') return aPath;
    std::wstring path = L"Z:" + aPath;
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

std::wstring CopyChildProgram(const std::wstring& aTarget)
{
    const std::filesystem::path target(aTarget);
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(BuildPath(CHILD_PROGRAM), target, std::filesystem::copy_options::overwrite_existing);
    return aTarget;
}

std::vector<std::wstring> ReadRecord(const std::wstring& aPath)
{
    std::vector<std::wstring> lines;
    std::istringstream in(ReadFileBytes(aPath));
    for (std::string line; std::getline(in, line);) {
        std::wstring wide(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()),
                                                                  nullptr, 0)),
                          L'\0');
        MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), wide.data(),
                            static_cast<int>(wide.size()));
        lines.push_back(wide);
    }
    return lines;
}

bool WaitForFile(const std::wstring& aPath)
{
    for (int i = 0; i < 600; ++i) {
        if (GetFileAttributesW(aPath.c_str()) != INVALID_FILE_ATTRIBUTES) {
            Sleep(200);  // the writer may still be closing it
            return true;
        }
        Sleep(100);
    }
    return false;
}

HeldProcess::HeldProcess(const std::wstring& aProgram)
{
    std::random_device random;
    const std::wstring eventName = L"fileio-test-hold-" + std::to_wstring(random());
    fEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
    if (!fEvent) throw std::runtime_error("CreateEvent failed");
    std::wstring commandLine = L"\"" + aProgram + L"\" hold " + eventName;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &started))
        throw std::runtime_error("CreateProcess failed");
    CloseHandle(started.hThread);
    fProcess.Reset(started.hProcess);
}

HeldProcess::~HeldProcess() { Release(); }

void HeldProcess::Release()
{
    if (!fProcess) return;
    SetEvent(fEvent.Get());
    WaitForSingleObject(fProcess.Get(), INFINITE);
    fProcess.Reset();
}

}  // namespace fileio_test
