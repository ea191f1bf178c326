#include "installer/DpiScale.h"

#include "installer/Win32Handles.h"

TDpiScale::TDpiScale()
{
    TWindowDc screen(nullptr);
    fDpi = GetDeviceCaps(screen.Get(), LOGPIXELSY);
    if (fDpi <= 0) fDpi = 96;
}
