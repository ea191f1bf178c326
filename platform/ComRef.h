#pragma once
// Releases one COM interface pointer when it goes out of scope.
template <typename TInterface>
class TComRef {
public:
    TComRef() = default;
    TComRef(const TComRef&) = delete;
    TComRef& operator=(const TComRef&) = delete;
    ~TComRef()
    {
        if (fPointer != nullptr) fPointer->Release();
    }
    TInterface* operator->() const { return fPointer; }
    TInterface* Get() const { return fPointer; }
    explicit operator bool() const { return fPointer != nullptr; }
    // For the calls that fill in an interface pointer.
    TInterface** Out() { return &fPointer; }
    void** OutVoid() { return reinterpret_cast<void**>(&fPointer); }

private:
    TInterface* fPointer = nullptr;
};
