#include "Keltrix.Vcl.Utils/OtherUtils.h"

#include "platform/RegistryKey.h"

namespace {
RegistryKey OpenForWrite(HKEY aRoot, const std::wstring& aKeyPath)
{
    LONG error = ERROR_SUCCESS;
    auto key = RegistryKey::Open(aRoot, aKeyPath, true, &error);
    if (!key) throw ERegistryException(L"Failed to create key " + aKeyPath, static_cast<uint32_t>(error));
    return std::move(*key);
}

[[noreturn]] void ThrowInvalidType(const std::wstring& aKeyName)
{
    throw ERegistryException(L"Invalid data type for '" + aKeyName + L"'");
}
}

std::wstring OtherUtils::RegWriteString(HKEY root, const std::wstring& keyPath, const std::wstring& keyName,
                                        const std::wstring& val)
{
    std::wstring result = val;
    OpenForWrite(root, keyPath).WriteString(keyName, val);
    return result;
}

std::wstring OtherUtils::RegGetString(HKEY root, const std::wstring& keyPath, const std::wstring& keyName,
                                      bool AllowCreate)
{
    auto key = RegistryKey::Open(root, keyPath, AllowCreate);
    if (!key) return L"";
    auto value = key->Read(keyName);
    if (!value || value->empty) return L"";
    if (value->type != REG_SZ && value->type != REG_EXPAND_SZ) ThrowInvalidType(keyName);
    return value->text;
}

void OtherUtils::RegWriteBool(HKEY root, const std::wstring& keyPath, const std::wstring& keyName, bool val)
{
    OpenForWrite(root, keyPath).WriteDword(keyName, val ? 1 : 0);
}

bool OtherUtils::RegGetBool(HKEY root, const std::wstring& keyPath, const std::wstring& keyName, bool AllowCreate)
{
    auto key = RegistryKey::Open(root, keyPath, AllowCreate);
    if (!key) return false;
    auto value = key->Read(keyName);
    if (!value) {
        key->WriteDword(keyName, 0);
        return false;
    }
    if (value->type != REG_DWORD) ThrowInvalidType(keyName);
    return value->number != 0;
}
