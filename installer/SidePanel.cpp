#include "installer/SidePanel.h"

#include "installer/AccessibleName.h"
#include "installer/StepIcons.h"
#include "installer/WindowClass.h"
#include "installer/WizardTexts.h"

namespace {

const wchar_t* const PanelClass = L"TVXWizardSidePanel";
const COLORREF PanelColor = RGB(28, 54, 92);
const COLORREF ReachedTextColor = RGB(255, 255, 255);
const COLORREF AheadTextColor = RGB(160, 180, 206);
const COLORREF LogoColor = RGB(240, 138, 36);

// Layout at 96 DPI.
const int StepTop = 22;
const int StepPitch = 30;
const int IconLeft = 10;
const int IconSize = 16;
const int LabelLeft = 32;
const int LabelHeight = 18;
const int LogoSize = 44;
const int LogoBottomGap = 58;

const wchar_t* const StepCaptions[TSidePanel::StepCount] = {
    WizardTexts::StepInit, WizardTexts::StepComponents, WizardTexts::StepNews, WizardTexts::StepProgress,
    WizardTexts::StepFinish};

}  // namespace

void TSidePanel::Create(HWND aParent, const RECT& aBounds, const TDpiScale& aScale, HFONT aFont, HFONT aNameFont)
{
    RegisterWindowClass(PanelClass, &TSidePanel::WindowProc, IDC_ARROW);
    fScale = aScale;
    fNameFont = aNameFont;
    fBackground.Reset(CreateSolidBrush(PanelColor));
    fIcons = CreateStepImages(fScale(IconSize));
    // A group of its own, so the arrow keys on the buttons end at it.
    fWindow = CreateWindowExW(0, PanelClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_GROUP, aBounds.left,
                              aBounds.top, aBounds.right - aBounds.left, aBounds.bottom - aBounds.top, aParent,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(fWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The icons that mark the steps are painted; a screen reader hears the current step instead.
    SetAccessibleName(fWindow, [this] { return CurrentStepName(); });
    const int width = aBounds.right - aBounds.left;
    for (int step = 0; step < StepCount; ++step) {
        fLabels[step] = CreateWindowExW(0, L"STATIC", StepCaptions[step], WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE,
                                        fScale(LabelLeft), fScale(StepTop + step * StepPitch),
                                        width - fScale(LabelLeft) - fScale(4), fScale(LabelHeight), fWindow, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
        SendMessageW(fLabels[step], WM_SETFONT, reinterpret_cast<WPARAM>(aFont), FALSE);
    }
}

void TSidePanel::SetIconIndex(int aStep, int aIndex)
{
    if (fIconIndex[aStep] == aIndex) return;
    fIconIndex[aStep] = aIndex;
    const RECT icon = IconRect(aStep);
    InvalidateRect(fWindow, &icon, TRUE);
    InvalidateRect(fLabels[aStep], nullptr, TRUE);
}

std::wstring TSidePanel::CurrentStepName() const
{
    int current = 0;
    for (int step = 0; step < StepCount; ++step)
        if (fIconIndex[step] == StepReached) current = step;
    return WizardTexts::StepOf + std::to_wstring(current + 1) + WizardTexts::StepOfTotal + std::to_wstring(StepCount) +
           L": " + StepCaptions[current];
}

RECT TSidePanel::IconRect(int aStep) const
{
    const int labelTop = fScale(StepTop + aStep * StepPitch);
    const int iconTop = labelTop + (fScale(LabelHeight) - fScale(IconSize)) / 2;
    return RECT{fScale(IconLeft), iconTop, fScale(IconLeft) + fScale(IconSize), iconTop + fScale(IconSize)};
}

LRESULT CALLBACK TSidePanel::WindowProc(HWND aWindow, UINT aMessage, WPARAM aWParam, LPARAM aLParam)
{
    auto* panel = reinterpret_cast<TSidePanel*>(GetWindowLongPtrW(aWindow, GWLP_USERDATA));
    if (panel == nullptr) return DefWindowProcW(aWindow, aMessage, aWParam, aLParam);
    switch (aMessage) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(aWindow, &client);
        FillRect(reinterpret_cast<HDC>(aWParam), &client, panel->fBackground.Get());
        return 1;
    }
    case WM_PAINT: {
        TPaintScope paint(aWindow);
        panel->Paint(paint.Dc());
        return 0;
    }
    case WM_CTLCOLORSTATIC: {
        // Steps still ahead are drawn muted, the reached ones in full white.
        const HWND label = reinterpret_cast<HWND>(aLParam);
        const HDC dc = reinterpret_cast<HDC>(aWParam);
        bool reached = false;
        for (int step = 0; step < StepCount; ++step)
            if (panel->fLabels[step] == label) reached = panel->fIconIndex[step] == StepReached;
        SetTextColor(dc, reached ? ReachedTextColor : AheadTextColor);
        SetBkColor(dc, PanelColor);
        return reinterpret_cast<LRESULT>(panel->fBackground.Get());
    }
    default:
        return DefWindowProcW(aWindow, aMessage, aWParam, aLParam);
    }
}

void TSidePanel::Paint(HDC aDc) const
{
    for (int step = 0; step < StepCount; ++step) {
        const RECT icon = IconRect(step);
        ImageList_Draw(fIcons.Get(), fIconIndex[step], aDc, icon.left, icon.top, ILD_NORMAL);
    }
    PaintLogo(aDc);
}

// The maker's mark: a rounded orange tile with a white arrow into a tray, and the name below.
void TSidePanel::PaintLogo(HDC aDc) const
{
    RECT client;
    GetClientRect(fWindow, &client);
    const int size = fScale(LogoSize);
    const int left = (client.right - size) / 2;
    const int top = client.bottom - fScale(LogoBottomGap) - size;

    TBrushHandle tile(CreateSolidBrush(LogoColor));
    TPenHandle tileEdge(CreatePen(PS_SOLID, 1, LogoColor));
    {
        TSelectedObject brush(aDc, tile.Get());
        TSelectedObject pen(aDc, tileEdge.Get());
        RoundRect(aDc, left, top, left + size, top + size, fScale(12), fScale(12));
    }

    auto at = [&](int aX, int aY) { return POINT{left + MulDiv(size, aX, 44), top + MulDiv(size, aY, 44)}; };
    const POINT arrow[] = {at(18, 8), at(26, 8), at(26, 20), at(32, 20), at(22, 30), at(12, 20), at(18, 20)};
    const POINT tray[] = {at(9, 28), at(13, 28), at(13, 33), at(31, 33), at(31, 28), at(35, 28), at(35, 37), at(9, 37)};
    TBrushHandle white(CreateSolidBrush(RGB(255, 255, 255)));
    TPenHandle whiteEdge(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
    {
        TSelectedObject brush(aDc, white.Get());
        TSelectedObject pen(aDc, whiteEdge.Get());
        Polygon(aDc, arrow, 7);
        Polygon(aDc, tray, 8);
    }

    TSelectedObject font(aDc, fNameFont);
    SetBkMode(aDc, TRANSPARENT);
    SetTextColor(aDc, ReachedTextColor);
    RECT name{client.left, top + size + fScale(6), client.right, top + size + fScale(32)};
    DrawTextW(aDc, WizardTexts::MakerName, -1, &name, DT_CENTER | DT_TOP | DT_SINGLELINE);
}
