#include "platform/TextMeasure.h"

#include "platform/OwnedHandle.h"
#include "platform/WinError.h"

namespace {
struct TMemoryDcTraits {
    static HDC Empty() { return nullptr; }
    static void Free(HDC aDc) { DeleteDC(aDc); }
};
struct TGdiObjectTraits {
    static HGDIOBJ Empty() { return nullptr; }
    static void Free(HGDIOBJ aObject) { DeleteObject(aObject); }
};
using TMemoryDc = TOwnedHandle<HDC, TMemoryDcTraits>;
using TGdiObject = TOwnedHandle<HGDIOBJ, TGdiObjectTraits>;

// Puts an object into a drawing surface and takes it out again when it goes.
class TSelection {
public:
    TSelection(HDC aDc, HGDIOBJ aObject) : fDc(aDc), fOld(SelectObject(aDc, aObject)) {}
    ~TSelection() { SelectObject(fDc, fOld); }
    TSelection(const TSelection&) = delete;
    TSelection& operator=(const TSelection&) = delete;

private:
    HDC fDc;
    HGDIOBJ fOld;
};
}

int MeasureTextHeight(const LOGFONTW& aFont, const std::wstring& aSample)
{
    TMemoryDc dc(CreateCompatibleDC(nullptr));
    if (!dc) throw EOSError(L"Cannot create a drawing surface", GetLastError());
    TGdiObject bitmap(CreateCompatibleBitmap(dc.Get(), 1, 1));
    TGdiObject font(CreateFontIndirectW(&aFont));
    if (!bitmap || !font) throw EOSError(L"Cannot create a font", GetLastError());
    TSelection bitmapSelection(dc.Get(), bitmap.Get());
    TSelection fontSelection(dc.Get(), font.Get());
    SIZE size{};
    if (!GetTextExtentPoint32W(dc.Get(), aSample.c_str(), static_cast<int>(aSample.size()), &size))
        throw EOSError(L"Cannot measure text", GetLastError());
    return size.cy;
}
