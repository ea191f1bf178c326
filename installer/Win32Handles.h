#pragma once
#include "platform/OwnedHandle.h"

#include <windows.h>
#include <commctrl.h>

// Owners for the window and drawing handles the wizard creates.

template <typename TGdi>
struct TGdiObjectTraits {
    static TGdi Empty() { return nullptr; }
    static void Free(TGdi aHandle) { DeleteObject(aHandle); }
};
using TFontHandle = TOwnedHandle<HFONT, TGdiObjectTraits<HFONT>>;
using TBrushHandle = TOwnedHandle<HBRUSH, TGdiObjectTraits<HBRUSH>>;
using TBitmapHandle = TOwnedHandle<HBITMAP, TGdiObjectTraits<HBITMAP>>;
using TPenHandle = TOwnedHandle<HPEN, TGdiObjectTraits<HPEN>>;

struct TImageListTraits {
    static HIMAGELIST Empty() { return nullptr; }
    static void Free(HIMAGELIST aHandle) { ImageList_Destroy(aHandle); }
};
using TImageListHandle = TOwnedHandle<HIMAGELIST, TImageListTraits>;

struct TWindowTraits {
    static HWND Empty() { return nullptr; }
    static void Free(HWND aHandle)
    {
        if (IsWindow(aHandle)) DestroyWindow(aHandle);
    }
};
using TWindowHandle = TOwnedHandle<HWND, TWindowTraits>;

struct TMemoryDcTraits {
    static HDC Empty() { return nullptr; }
    static void Free(HDC aHandle) { DeleteDC(aHandle); }
};
using TMemoryDc = TOwnedHandle<HDC, TMemoryDcTraits>;

// A screen or window device context from GetDC, given back with ReleaseDC.
class TWindowDc {
public:
    explicit TWindowDc(HWND aWindow) : fWindow(aWindow), fDc(GetDC(aWindow)) {}
    TWindowDc(const TWindowDc&) = delete;
    TWindowDc& operator=(const TWindowDc&) = delete;
    ~TWindowDc() { ReleaseDC(fWindow, fDc); }
    HDC Get() const { return fDc; }

private:
    HWND fWindow;
    HDC fDc;
};

// Selects a GDI object into a device context for one scope and puts the old one back.
class TSelectedObject {
public:
    TSelectedObject(HDC aDc, HGDIOBJ aObject) : fDc(aDc), fOld(SelectObject(aDc, aObject)) {}
    TSelectedObject(const TSelectedObject&) = delete;
    TSelectedObject& operator=(const TSelectedObject&) = delete;
    ~TSelectedObject() { SelectObject(fDc, fOld); }

private:
    HDC fDc;
    HGDIOBJ fOld;
};

// BeginPaint/EndPaint for one WM_PAINT.
class TPaintScope {
public:
    explicit TPaintScope(HWND aWindow) : fWindow(aWindow) { BeginPaint(aWindow, &fPaint); }
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;
    ~TPaintScope() { EndPaint(fWindow, &fPaint); }
    HDC Dc() const { return fPaint.hdc; }

private:
    HWND fWindow;
    PAINTSTRUCT fPaint{};
};
