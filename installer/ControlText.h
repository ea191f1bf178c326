#pragma once
#include <windows.h>

#include <string>

// Small readers and writers of a control's text and check state.
std::wstring WindowText(HWND aControl);
void SetWindowTextTo(HWND aControl, const std::wstring& aText);
bool IsChecked(HWND aCheckBox);
void SetChecked(HWND aCheckBox, bool aChecked);
