#pragma once
#include <windows.h>

// Converts the layout's 96-DPI pixel measures to the screen's DPI. The program
// declares itself DPI aware, so Windows does not stretch its bitmaps.
class TDpiScale {
public:
    TDpiScale();
    explicit TDpiScale(int aDpi) : fDpi(aDpi) {}
    int operator()(int aPixelsAt96) const { return MulDiv(aPixelsAt96, fDpi, 96); }
    int Dpi() const { return fDpi; }

private:
    int fDpi;
};
