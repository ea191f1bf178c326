#pragma once
// Helpers for tests that run under Wine: scratch registry keys and running a
// console program to read what it prints.
#include "ScratchFolder.h"

#include <windows.h>

#include <map>
#include <string>

namespace test_support {

// Removes aPath under aRoot with all subkeys now and when the object goes.
class ScratchRegistryKey {
public:
    ScratchRegistryKey(HKEY aRoot, std::wstring aPath);
    ~ScratchRegistryKey();
    ScratchRegistryKey(const ScratchRegistryKey&) = delete;
    ScratchRegistryKey& operator=(const ScratchRegistryKey&) = delete;

    bool Exists() const;
    // Removes the key with all subkeys, as the object's end does.
    void Remove() const;
    // Every value of the key by name: texts as stored, double words as
    // "dword:<decimal>"; empty when the key is not there.
    std::map<std::wstring, std::wstring> Values() const;
    // Sets a value of any type directly through the registry API.
    void SetRaw(const std::wstring& aName, DWORD aType, const void* aData, DWORD aSize) const;
    void SetText(const std::wstring& aName, const std::wstring& aText) const;
    void SetDword(const std::wstring& aName, DWORD aValue) const;
    // The value's type, or REG_NONE when there is none.
    DWORD TypeOf(const std::wstring& aName) const;
    std::wstring TextOf(const std::wstring& aName) const;
    DWORD DwordOf(const std::wstring& aName) const;

private:
    HKEY fRoot;
    std::wstring fPath;
};

// The product key "SOFTWARE\TVX\Corvello" under the current user, emptied.
class ScratchProductKey : public ScratchRegistryKey {
public:
    ScratchProductKey();
    // The version values an installation of aPlatform.aVersion.aBuild into
    // aInstallPath leaves.
    void RecordInstalledVersion(const std::wstring& aPlatform, const std::wstring& aVersion, const std::wstring& aBuild,
                                const std::wstring& aInstallPath) const;
};

// A drive letter from E: on that names no drive on this machine; 0 when every one does.
wchar_t MissingDriveLetter();

// Runs a command line, waits for it and returns what it wrote to standard output.
std::string RunAndCapture(const std::wstring& aCommandLine, DWORD* aExitCode = nullptr);

}  // namespace test_support
