#include "installer/ControlText.h"

#include <vector>

std::wstring WindowText(HWND aControl)
{
    const int length = GetWindowTextLengthW(aControl);
    if (length <= 0) return {};
    std::vector<wchar_t> text(length + 1);
    const int copied = GetWindowTextW(aControl, text.data(), length + 1);
    return std::wstring(text.data(), copied);
}

void SetWindowTextTo(HWND aControl, const std::wstring& aText)
{
    SetWindowTextW(aControl, aText.c_str());
}

bool IsChecked(HWND aCheckBox)
{
    return SendMessageW(aCheckBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetChecked(HWND aCheckBox, bool aChecked)
{
    SendMessageW(aCheckBox, BM_SETCHECK, aChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}
