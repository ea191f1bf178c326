#pragma once
#include <windows.h>

#include <string>

// The height in pixels of aSample drawn in the font aFont, measured on the
// drawing surface of a scratch bitmap.
int MeasureTextHeight(const LOGFONTW& aFont, const std::wstring& aSample);
