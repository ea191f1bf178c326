#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// A registry operation failed: a value of the wrong type, or a refused write.
class ERegistryException : public std::runtime_error {
public:
    ERegistryException(const std::wstring& aMessage, uint32_t aErrorCode = 0);
    uint32_t ErrorCode() const { return fErrorCode; }

private:
    uint32_t fErrorCode;
};

// One value as the registry holds it.
struct RegistryValue {
    DWORD type = REG_NONE;
    std::wstring text;    // REG_SZ and REG_EXPAND_SZ, as stored (not expanded)
    DWORD number = 0;     // REG_DWORD
    bool empty = true;    // zero bytes of data
};

// An open registry key, closed when the object goes. Opened with full access and
// no registry-view flag, so a 32-bit program sees the view Windows gives it.
class RegistryKey {
public:
    // Opens aPath under aRoot (a leading backslash is ignored); creates it when
    // missing if aAllowCreate. Returns nothing when the key can be neither opened
    // nor created; the system's error code is left in aError.
    static std::optional<RegistryKey> Open(HKEY aRoot, const std::wstring& aPath, bool aAllowCreate,
                                           LONG* aError = nullptr);

    RegistryKey(RegistryKey&& aOther) noexcept;
    RegistryKey& operator=(RegistryKey&& aOther) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey();

    // The value aName, or nothing when there is no such value.
    std::optional<RegistryValue> Read(const std::wstring& aName) const;
    void WriteString(const std::wstring& aName, const std::wstring& aValue);
    void WriteDword(const std::wstring& aName, DWORD aValue);

private:
    explicit RegistryKey(HKEY aKey) : fKey(aKey) {}
    HKEY fKey;
};
