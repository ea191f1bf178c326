#pragma once
// A file opened for writing that other processes may still read and write,
// created empty when missing. Every failure raises EOSError.
#include "platform/OwnedHandle.h"

#include <cstdint>
#include <string>

class TSharedFile {
public:
    explicit TSharedFile(const std::wstring& aFileName);

    int64_t Size() const;
    int64_t Position() const;
    void Seek(int64_t aPosition);
    // Cuts the file at the current position.
    void Truncate();
    void Write(const char* aData, size_t aSize);
    void Close() { fHandle.Reset(); }
    bool IsOpen() const { return static_cast<bool>(fHandle); }

private:
    std::wstring fFileName;
    TKernelHandle fHandle;
};
