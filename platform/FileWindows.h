#pragma once
// A stretch of a file read through mapped views of a few megabytes, one at a
// time, each unmapped when the reader moves on: the bytes come straight from
// the file cache without a copy into a buffer, and the working set stays small
// whatever the stretch's length.
#include "platform/OwnedHandle.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

class TFileWindows {
public:
    // Fewer, larger views cost less to map under Wine (a 300 MB payload is
    // written half again as fast as with views of 1 MiB); the working set grows by one view.
    static constexpr uint32_t WindowSize = 4u << 20;

    // aFile: opened for reading; the stretch is aSize bytes from aOffset on and
    // must lie within the file.
    TFileWindows(HANDLE aFile, uint64_t aOffset, uint64_t aSize);

    // 0 while all is well, else the platform's reason (the file cannot be
    // mapped, is shorter than the stretch, or a view cannot be mapped).
    uint32_t Error() const { return fError; }
    // The next window of the stretch, of WindowSize bytes but the last; false
    // at the end of the stretch or on an error. The bytes stay readable until
    // the next call.
    bool Next(const void*& aData, uint32_t& aSize);

private:
    struct TViewTraits {
        static const void* Empty() { return nullptr; }
        static void Free(const void* aView) { UnmapViewOfFile(aView); }
    };

    TKernelHandle fMapping;
    TOwnedHandle<const void*, TViewTraits> fView;
    uint64_t fNext;
    uint64_t fEnd;
    uint32_t fGranularity = 0;
    uint32_t fError = 0;
};

// Opens an existing file for reading. aShare: what others may do with it
// meanwhile (FILE_SHARE_READ alone keeps writers, renames and deletions out).
// An empty handle when it cannot be opened, the platform's reason in aError.
TKernelHandle OpenForReading(const std::wstring& aPath, DWORD aShare, uint32_t& aError);
// The size of an open file; nothing when the platform does not tell.
std::optional<uint64_t> OpenFileSize(HANDLE aFile);
