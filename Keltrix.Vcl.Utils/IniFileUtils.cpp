#include "Keltrix.Vcl.Utils/IniFileUtils.h"

#include "Keltrix.Vcl.Utils/IntText.h"
#include "platform/PrivateProfile.h"

std::wstring IniFileUtils::IniFileStringReader(const std::wstring& aFilePath, const std::wstring& aSection,
                                               const std::wstring& aIdent, const std::wstring& aDefaultValue)
{
    std::wstring result;
    try {
        result = ReadIniValue(aFilePath, aSection, aIdent, aDefaultValue);
    } catch (...) {
        result = aDefaultValue;
    }
    // A key present with an empty value reads as the default too.
    return result.empty() ? aDefaultValue : result;
}

bool IniFileUtils::IniFileStringWriter(const std::wstring& aFilePath, const std::wstring& aSection,
                                       const std::wstring& aIdent, const std::wstring& aValue)
{
    try {
        WriteIniValue(aFilePath, aSection, aIdent, aValue);
        return true;
    } catch (...) {
        return false;
    }
}

bool IniFileUtils::IniFileBoolReader(const std::wstring& aFilePath, const std::wstring& aSection,
                                     const std::wstring& aIdent, bool aDefaultValue)
{
    try {
        const auto number = TryIniIntegerToInt(IniFileStringReader(aFilePath, aSection, aIdent, L""));
        return number ? *number != 0 : aDefaultValue;
    } catch (...) {
        return aDefaultValue;
    }
}

bool IniFileUtils::IniFileBoolWriter(const std::wstring& aFilePath, const std::wstring& aSection,
                                     const std::wstring& aIdent, bool aValue)
{
    return IniFileStringWriter(aFilePath, aSection, aIdent, aValue ? L"1" : L"0");
}
