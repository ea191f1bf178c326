#pragma once
#include "installer/DpiScale.h"
#include "installer/Win32Handles.h"

#include <array>
#include <string>

// The left panel of the wizard: the five step labels, each with its two-state
// icon, above the maker's logo and name.
class TSidePanel {
public:
    static constexpr int StepCount = 5;

    // aBounds in the parent's client coordinates, already scaled.
    void Create(HWND aParent, const RECT& aBounds, const TDpiScale& aScale, HFONT aFont, HFONT aNameFont);
    HWND Handle() const { return fWindow; }
    // lbl_init, lbl_select_Comp, lbl_Lic, lbl_Setup_Proc, lbl_Finish.
    HWND StepLabel(int aStep) const { return fLabels[aStep]; }
    int IconIndex(int aStep) const { return fIconIndex[aStep]; }
    void SetIconIndex(int aStep, int aIndex);
    // "Шаг 2 из 5: Выбор компонентов": the last step reached.
    std::wstring CurrentStepName() const;

private:
    static LRESULT CALLBACK WindowProc(HWND aWindow, UINT aMessage, WPARAM aWParam, LPARAM aLParam);
    void Paint(HDC aDc) const;
    void PaintLogo(HDC aDc) const;
    RECT IconRect(int aStep) const;

    HWND fWindow = nullptr;  // a child, destroyed with the wizard window
    std::array<HWND, StepCount> fLabels{};
    std::array<int, StepCount> fIconIndex{};
    TDpiScale fScale{96};
    HFONT fNameFont = nullptr;
    TImageListHandle fIcons;  // il1
    TBrushHandle fBackground;
};
