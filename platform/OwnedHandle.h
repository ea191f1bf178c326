#pragma once
#include <windows.h>

#include <utility>

// An owner for one Win32 handle: frees it once, when it goes out of scope, and
// can be moved but not copied. TTraits names the empty value and the free call.
template <typename THandle, typename TTraits>
class TOwnedHandle {
public:
    TOwnedHandle() = default;
    explicit TOwnedHandle(THandle aHandle) : fHandle(aHandle) {}
    TOwnedHandle(const TOwnedHandle&) = delete;
    TOwnedHandle& operator=(const TOwnedHandle&) = delete;
    TOwnedHandle(TOwnedHandle&& aOther) noexcept : fHandle(std::exchange(aOther.fHandle, TTraits::Empty())) {}
    TOwnedHandle& operator=(TOwnedHandle&& aOther) noexcept
    {
        if (this != &aOther) Reset(std::exchange(aOther.fHandle, TTraits::Empty()));
        return *this;
    }
    ~TOwnedHandle() { Reset(); }

    THandle Get() const { return fHandle; }
    explicit operator bool() const { return fHandle != TTraits::Empty(); }
    void Reset(THandle aHandle = TTraits::Empty())
    {
        if (fHandle != TTraits::Empty()) TTraits::Free(fHandle);
        fHandle = aHandle;
    }
    THandle Release() { return std::exchange(fHandle, TTraits::Empty()); }

private:
    THandle fHandle = TTraits::Empty();
};

struct TKernelHandleTraits {
    static HANDLE Empty() { return nullptr; }
    static void Free(HANDLE aHandle) { CloseHandle(aHandle); }
};
using TKernelHandle = TOwnedHandle<HANDLE, TKernelHandleTraits>;
