#pragma once
#include <windows.h>

#include <string>

// Miscellaneous class-level operations, never instantiated. The registry
// operations open their key, access one value and close it again; they catch
// nothing, so a wrong value type or a refused write reaches the caller as
// ERegistryException.
//
// A key that can be neither opened nor created is never replaced by the root
// key: a read then gives the empty text (or false), and a write raises.
class OtherUtils {
public:
    OtherUtils() = delete;

    // Writes aVal as a text value, replacing any earlier value and type; returns aVal.
    static std::wstring RegWriteString(HKEY root, const std::wstring& keyPath, const std::wstring& keyName,
                                       const std::wstring& val);
    // A text value exactly as stored; empty when missing or of zero length.
    static std::wstring RegGetString(HKEY root, const std::wstring& keyPath, const std::wstring& keyName,
                                     bool AllowCreate);
    // Writes a double-word 1 or 0.
    static void RegWriteBool(HKEY root, const std::wstring& keyPath, const std::wstring& keyName, bool val);
    // True when the double-word is not 0; a missing value is written as 0 and gives false.
    static bool RegGetBool(HKEY root, const std::wstring& keyPath, const std::wstring& keyName, bool AllowCreate);
};
