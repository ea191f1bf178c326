#pragma once
#include <cstdint>
#include <string>

// The version record: the installed (Current), offered (Actual) and last-worked
// triples of platform, version and build, the installed version's full text as
// stored, and the folder that contains the product folder. A new record holds
// zeros and empty texts. The registry and file operations are in
// VersionPersistence.cpp (Windows only).
class TVersion {
public:
    int32_t CurrentPlatform() const { return fCurrentPlatform; }
    void SetCurrentPlatform(int32_t aValue) { fCurrentPlatform = aValue; }
    int32_t CurrentVersion() const { return fCurrentVersion; }
    void SetCurrentVersion(int32_t aValue) { fCurrentVersion = aValue; }
    int32_t CurrentBuild() const { return fCurrentBuild; }
    void SetCurrentBuild(int32_t aValue) { fCurrentBuild = aValue; }
    int32_t LastWorkedPlatform() const { return fLastWorkedPlatform; }
    void SetLastWorkedPlatform(int32_t aValue) { fLastWorkedPlatform = aValue; }
    int32_t LastWorkedVersion() const { return fLastWorkedVersion; }
    void SetLastWorkedVersion(int32_t aValue) { fLastWorkedVersion = aValue; }
    int32_t LastWorkedBuild() const { return fLastWorkedBuild; }
    void SetLastWorkedBuild(int32_t aValue) { fLastWorkedBuild = aValue; }
    int32_t ActualPlatform() const { return fActualPlatform; }
    void SetActualPlatform(int32_t aValue) { fActualPlatform = aValue; }
    int32_t ActualVersion() const { return fActualVersion; }
    void SetActualVersion(int32_t aValue) { fActualVersion = aValue; }
    int32_t ActualBuild() const { return fActualBuild; }
    void SetActualBuild(int32_t aValue) { fActualBuild = aValue; }
    const std::wstring& FullVersion() const { return fFullVersion; }
    void SetFullVersion(const std::wstring& aValue) { fFullVersion = aValue; }
    const std::wstring& InstallPath() const { return fInstallPath; }
    void SetInstallPath(const std::wstring& aValue) { fInstallPath = aValue; }

    // True when the installed and offered versions differ in any of the three numbers.
    bool DiffVersion() const;
    // The offered version as text, rebuilt from the three numbers on every call.
    std::wstring FullActualVersion() const;

    // outValue becomes the number when the text passes the digit test, else 0.
    // Raises EConvertError for digits that are no 32-bit decimal number.
    void GetCorrectVersionData(const std::wstring& inValue, int32_t& outValue) const;

    // Product key "SOFTWARE\TVX\Corvello" under the current user.
    void SetCurrentVersionInfoIntoReg() const;
    // True when none of the three installed numbers is 0.
    bool GetCurrentVersionInfoFromReg();
    // The location earlier installations used, read only.
    bool GetCurrentVersionInfoFromOldReg();
    void SetActualVersionInfoIntoReg() const;
    // aFilePath is a folder ending with a backslash that holds "verinfo.ini".
    void GetCurrentVersionInfoFromFile(const std::wstring& aFilePath);
    void SetCurrentVersionInfoIntoFile(const std::wstring& aFilePath) const;
    void GetActualVersionInfoFromFile(const std::wstring& aFilePath);
    // Records the installed (Current) numbers as the last-worked version.
    void SetLastWorkedVersionInfoIntoReg() const;
    // False when a value could not be read or converted.
    bool GetLastWorkedVersionInfoFromReg();

private:
    int32_t fCurrentPlatform = 0;
    int32_t fCurrentVersion = 0;
    int32_t fCurrentBuild = 0;
    int32_t fLastWorkedPlatform = 0;
    int32_t fLastWorkedVersion = 0;
    int32_t fLastWorkedBuild = 0;
    int32_t fActualPlatform = 0;
    int32_t fActualVersion = 0;
    int32_t fActualBuild = 0;
    std::wstring fFullVersion;
    std::wstring fInstallPath;
};
