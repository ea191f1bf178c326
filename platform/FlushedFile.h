#pragma once
// A file written in small records that must be on the disk, in their order,
// before the next step goes on: each append is flushed before it returns.
#include "platform/OwnedHandle.h"

#include <cstddef>
#include <cstdint>
#include <string>

class TFlushedFile {
public:
    // Creates aPath anew (an existing file is replaced). 0 or the platform's error.
    uint32_t Create(const std::wstring& aPath);
    // Appends aSize bytes and flushes them to the disk. 0 or the platform's error.
    uint32_t Append(const void* aData, size_t aSize);
    void Close() { fFile.Reset(); }
    bool IsOpen() const { return static_cast<bool>(fFile); }

private:
    TKernelHandle fFile;
};
