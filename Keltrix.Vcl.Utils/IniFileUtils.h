#pragma once
#include <string>

// One-value access to INI files; a class of class-level operations, never
// instantiated. Nothing here raises: failures give the default or false.
class IniFileUtils {
public:
    IniFileUtils() = delete;

    // The value, or aDefaultValue when the file, section or key is missing, the
    // value is empty, or the read fails. At most 2047 characters come back.
    static std::wstring IniFileStringReader(const std::wstring& aFilePath, const std::wstring& aSection,
                                            const std::wstring& aIdent, const std::wstring& aDefaultValue);
    // True when written.
    static bool IniFileStringWriter(const std::wstring& aFilePath, const std::wstring& aSection,
                                    const std::wstring& aIdent, const std::wstring& aValue);
    // A decimal or "0x" hexadecimal integer, true when not 0; anything else gives
    // aDefaultValue.
    static bool IniFileBoolReader(const std::wstring& aFilePath, const std::wstring& aSection,
                                  const std::wstring& aIdent, bool aDefaultValue);
    // Writes "1" or "0"; true when written.
    static bool IniFileBoolWriter(const std::wstring& aFilePath, const std::wstring& aSection,
                                  const std::wstring& aIdent, bool aValue);
};
