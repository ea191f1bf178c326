#include "platform/RegistryKey.h"

#include "platform/TextConv.h"
#include "platform/WinError.h"

#include <vector>

ERegistryException::ERegistryException(const std::wstring& aMessage, uint32_t aErrorCode)
    : std::runtime_error(WideToUtf8(aErrorCode == 0 ? aMessage
                                                    : aMessage + L": " + SystemErrorMessage(aErrorCode))),
      fErrorCode(aErrorCode)
{
}

std::optional<RegistryKey> RegistryKey::Open(HKEY aRoot, const std::wstring& aPath, bool aAllowCreate,
                                             LONG* aError)
{
    const wchar_t* path = aPath.c_str();
    while (*path == L'\\') ++path;
    HKEY key = nullptr;
    LONG result = aAllowCreate
        ? RegCreateKeyExW(aRoot, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr)
        : RegOpenKeyExW(aRoot, path, 0, KEY_ALL_ACCESS, &key);
    if (aError != nullptr) *aError = result;
    if (result != ERROR_SUCCESS) return std::nullopt;
    return RegistryKey(key);
}

RegistryKey::RegistryKey(RegistryKey&& aOther) noexcept : fKey(aOther.fKey) { aOther.fKey = nullptr; }

RegistryKey& RegistryKey::operator=(RegistryKey&& aOther) noexcept
{
    if (this != &aOther) {
        if (fKey != nullptr) RegCloseKey(fKey);
        fKey = aOther.fKey;
        aOther.fKey = nullptr;
    }
    return *this;
}

RegistryKey::~RegistryKey()
{
    if (fKey != nullptr) RegCloseKey(fKey);
}

std::optional<RegistryValue> RegistryKey::Read(const std::wstring& aName) const
{
    DWORD type = REG_NONE;
    DWORD size = 0;
    LONG result = RegQueryValueExW(fKey, aName.c_str(), nullptr, &type, nullptr, &size);
    if (result == ERROR_FILE_NOT_FOUND) return std::nullopt;
    if (result != ERROR_SUCCESS)
        throw ERegistryException(L"Failed to get data for '" + aName + L"'", static_cast<uint32_t>(result));
    // The value may change between the two calls; read until the buffer holds it.
    std::vector<BYTE> data;
    do {
        data.resize(size + sizeof(wchar_t));
        size = static_cast<DWORD>(data.size());
        result = RegQueryValueExW(fKey, aName.c_str(), nullptr, &type, data.data(), &size);
    } while (result == ERROR_MORE_DATA);
    if (result == ERROR_FILE_NOT_FOUND) return std::nullopt;
    if (result != ERROR_SUCCESS)
        throw ERegistryException(L"Failed to get data for '" + aName + L"'", static_cast<uint32_t>(result));

    RegistryValue value;
    value.type = type;
    value.empty = size == 0;
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        value.text.assign(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
        // Stored texts usually carry their terminating zero; the text ends at the first one.
        const size_t zero = value.text.find(L'\0');
        if (zero != std::wstring::npos) value.text.resize(zero);
    } else if (type == REG_DWORD && size >= sizeof(DWORD)) {
        value.number = *reinterpret_cast<const DWORD*>(data.data());
    }
    return value;
}

void RegistryKey::WriteString(const std::wstring& aName, const std::wstring& aValue)
{
    const LONG result = RegSetValueExW(fKey, aName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(aValue.c_str()),
                                       static_cast<DWORD>((aValue.size() + 1) * sizeof(wchar_t)));
    if (result != ERROR_SUCCESS)
        throw ERegistryException(L"Failed to set data for '" + aName + L"'", static_cast<uint32_t>(result));
}

void RegistryKey::WriteDword(const std::wstring& aName, DWORD aValue)
{
    const LONG result =
        RegSetValueExW(fKey, aName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&aValue), sizeof(aValue));
    if (result != ERROR_SUCCESS)
        throw ERegistryException(L"Failed to set data for '" + aName + L"'", static_cast<uint32_t>(result));
}
