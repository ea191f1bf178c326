#pragma once
#include "platform/MessageDialog.h"

#include <windows.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// A set of standard buttons; they always appear in their standard order.
using TMsgDlgButtons = std::set<TMsgDlgBtn>;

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

    // Appends the lines of the multi-line edit control aMemo to the text file:
    // the file's lines (if it exists), then the control's, written back in the
    // encoding its byte-order mark shows (a new file, or one without a mark, in
    // the ANSI code page; UTF-8 with a mark when that code page cannot hold the
    // text). The old file stays as it was when anything fails; then false.
    static bool SaveMemoToFile(HWND aMemo, const std::wstring& aFileNameWithPath);
    // The first IPv4 address of the local host name in dotted form; empty when
    // it cannot be had. Never raises.
    static std::wstring GetIpAddress();
    // The pixel height of aLinesCount lines of text in the font aFont.
    static int32_t GetTextHeight(const LOGFONTW& aFont, int32_t aLinesCount);
    // The standard message dialog with its buttons relabelled in their order by
    // aCaptions: once the captions run out, the remaining buttons keep their
    // standard captions. Returns the modal result of the button pressed.
    static int32_t MyMessageDialog(const std::wstring& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons,
                                   const std::vector<std::wstring>& Captions);
};
