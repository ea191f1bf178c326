#pragma once
// A file that lines are appended to while it stays open: each line is one
// write, where opening and closing the file for each would cost ten times as much.
#include "platform/OwnedHandle.h"

#include <cstdint>
#include <string>

class TAppendFile {
public:
    // Opens the existing file aPath for appending; others may read and append too.
    // 0 or the platform's error.
    uint32_t Open(const std::wstring& aPath);
    // Appends aBytes at the file's end. 0 or the platform's error.
    uint32_t Append(const std::string& aBytes);
    void Close() { fFile.Reset(); }
    bool IsOpen() const { return static_cast<bool>(fFile); }

private:
    TKernelHandle fFile;
};
