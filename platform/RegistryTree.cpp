#include "platform/RegistryTree.h"

#include <cstdint>

namespace {

struct TKeyCloser {
    HKEY Key = nullptr;
    ~TKeyCloser()
    {
        if (Key != nullptr) RegCloseKey(Key);
    }
};

}  // namespace

std::vector<std::pair<std::wstring, std::wstring>> RegistryValuesAsText(HKEY aRoot, const std::wstring& aPath)
{
    std::vector<std::pair<std::wstring, std::wstring>> values;
    TKeyCloser key;
    if (RegOpenKeyExW(aRoot, aPath.c_str(), 0, KEY_READ, &key.Key) != ERROR_SUCCESS) return values;
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384] = {};
        DWORD nameLength = 16384, type = 0, size = 0;
        if (RegEnumValueW(key.Key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        std::vector<BYTE> data(size + sizeof(wchar_t) * 2, 0);
        nameLength = 16384;
        if (RegEnumValueW(key.Key, i, name, &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
        std::wstring text;
        if (type == REG_SZ || type == REG_EXPAND_SZ)
            text = reinterpret_cast<const wchar_t*>(data.data());
        else if (type == REG_DWORD && size >= sizeof(DWORD))
            text = std::to_wstring(*reinterpret_cast<const DWORD*>(data.data()));
        else
            text = L"(" + std::to_wstring(size) + L" bytes of type " + std::to_wstring(type) + L")";
        values.emplace_back(name, text);
    }
    return values;
}

uint32_t DeleteRegistryTree(HKEY aRoot, const std::wstring& aPath)
{
    const LONG result = RegDeleteTreeW(aRoot, aPath.c_str());
    if (result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND) {
        // RegDeleteTree empties the key; the key itself goes with RegDeleteKey.
        const LONG removed = RegDeleteKeyW(aRoot, aPath.c_str());
        return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND ? 0 : static_cast<uint32_t>(removed);
    }
    return static_cast<uint32_t>(result);
}

void DeleteRegistryKeyIfEmpty(HKEY aRoot, const std::wstring& aPath)
{
    DWORD subkeys = 0, values = 0;
    {
        TKeyCloser key;
        if (RegOpenKeyExW(aRoot, aPath.c_str(), 0, KEY_READ, &key.Key) != ERROR_SUCCESS) return;
        if (RegQueryInfoKeyW(key.Key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr) != ERROR_SUCCESS)
            return;
    }
    if (subkeys == 0 && values == 0) RegDeleteKeyW(aRoot, aPath.c_str());
}
