#include "WinTestSupport.h"

#include "platform/OwnedHandle.h"
#include "platform/RegistryTree.h"

#include <stdexcept>
#include <vector>

namespace test_support {

ScratchRegistryKey::ScratchRegistryKey(HKEY aRoot, std::wstring aPath) : fRoot(aRoot), fPath(std::move(aPath))
{
    Remove();
}

ScratchRegistryKey::~ScratchRegistryKey()
{
    Remove();
}

void ScratchRegistryKey::Remove() const
{
    RegDeleteTreeW(fRoot, fPath.c_str());
    RegDeleteKeyW(fRoot, fPath.c_str());
}

std::map<std::wstring, std::wstring> ScratchRegistryKey::Values() const
{
    std::map<std::wstring, std::wstring> values;
    for (const auto& [name, text] : RegistryValuesAsText(fRoot, fPath))
        values[name] = TypeOf(name) == REG_DWORD ? L"dword:" + text : text;
    return values;
}

bool ScratchRegistryKey::Exists() const
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(fRoot, fPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

void ScratchRegistryKey::SetRaw(const std::wstring& aName, DWORD aType, const void* aData, DWORD aSize) const
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(fRoot, fPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create scratch key");
    const LONG result = RegSetValueExW(key, aName.c_str(), 0, aType, static_cast<const BYTE*>(aData), aSize);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) throw std::runtime_error("cannot set scratch value");
}

void ScratchRegistryKey::SetText(const std::wstring& aName, const std::wstring& aText) const
{
    SetRaw(aName, REG_SZ, aText.c_str(), static_cast<DWORD>((aText.size() + 1) * sizeof(wchar_t)));
}

void ScratchRegistryKey::SetDword(const std::wstring& aName, DWORD aValue) const
{
    SetRaw(aName, REG_DWORD, &aValue, sizeof(aValue));
}

DWORD ScratchRegistryKey::TypeOf(const std::wstring& aName) const
{
    DWORD type = REG_NONE;
    if (RegGetValueW(fRoot, fPath.c_str(), aName.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, nullptr) !=
        ERROR_SUCCESS)
        return REG_NONE;
    return type;
}

std::wstring ScratchRegistryKey::TextOf(const std::wstring& aName) const
{
    wchar_t buffer[4096];
    DWORD size = sizeof(buffer);
    if (RegGetValueW(fRoot, fPath.c_str(), aName.c_str(), RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        throw std::runtime_error("no text value");
    return buffer;
}

DWORD ScratchRegistryKey::DwordOf(const std::wstring& aName) const
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(fRoot, fPath.c_str(), aName.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        throw std::runtime_error("no double-word value");
    return value;
}

ScratchProductKey::ScratchProductKey() : ScratchRegistryKey(HKEY_CURRENT_USER, L"SOFTWARE\\TVX\\Corvello") {}

void ScratchProductKey::RecordInstalledVersion(const std::wstring& aPlatform, const std::wstring& aVersion,
                                               const std::wstring& aBuild, const std::wstring& aInstallPath) const
{
    SetText(L"Platform", aPlatform);
    SetText(L"Version", aVersion);
    SetText(L"Build", aBuild);
    SetText(L"FullVersion", aPlatform + L"." + aVersion + L"." + aBuild);
    SetText(L"InstallPath", aInstallPath);
}

wchar_t MissingDriveLetter()
{
    const DWORD drives = GetLogicalDrives();
    for (int letter = 'Z'; letter >= 'E'; --letter)
        if ((drives & (1u << (letter - 'A'))) == 0) return static_cast<wchar_t>(letter);
    return 0;
}

std::string RunAndCapture(const std::wstring& aCommandLine, DWORD* aExitCode)
{
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readHandle = nullptr, writeHandle = nullptr;
    if (!CreatePipe(&readHandle, &writeHandle, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
    TKernelHandle readEnd(readHandle), writeEnd(writeHandle);
    SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = writeEnd.Get();
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION started{};
    std::vector<wchar_t> commandLine(aCommandLine.begin(), aCommandLine.end());
    commandLine.push_back(L'\0');
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &started))
        throw std::runtime_error("CreateProcess failed");
    TKernelHandle process(started.hProcess), thread(started.hThread);
    writeEnd.Reset();  // the child holds the only write end now, so reading ends with it
    std::string output;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(readEnd.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) output.append(buffer, read);
    WaitForSingleObject(process.Get(), INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.Get(), &exitCode);
    if (aExitCode != nullptr) *aExitCode = exitCode;
    return output;
}

}  // namespace test_support
