#include "platform/ControlText.h"

std::wstring ControlText(HWND aControl)
{
    const int length = GetWindowTextLengthW(aControl);
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(aControl, text.data(), length + 1)));
    return text;
}
