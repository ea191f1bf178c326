// The wizard's controls and fonts, laid out at 96 DPI and scaled to the screen.
#include "installer/AccessibleName.h"
#include "installer/ControlIds.h"
#include "installer/ControlText.h"
#include "installer/MainForm.h"
#include "installer/PageSheet.h"
#include "installer/WizardLayout.h"
#include "installer/WizardTexts.h"

namespace {

// Layout at 96 DPI: the side panel, the page area above the button strip, the buttons.
using WizardLayout::ClientHeight;
using WizardLayout::ClientWidth;
using WizardLayout::PageAreaBottom;
using WizardLayout::PanelWidth;
// Layout in 96-DPI units; make passes every coordinate through fScale. Page controls are placed
// relative to their sheet, so ContentLeft 18 plus ContentWidth 309 puts the right edge at 327
// within the page area.
const int ContentLeft = 18;
const int ContentWidth = 309;
const int HeaderTop = 16;
const int BodyTop = 56;
// The buttons are children of the window itself, so ButtonTop is measured from the client top,
// below PageAreaBottom.
const int ButtonTop = 318;
const int ButtonWidth = 84;
const int ButtonHeight = 25;

// A negative lfHeight asks for the character height rather than the cell height. MulDiv rounds, so
// 8 points at 96 DPI gives -11 and at 144 DPI gives -16.
TFontHandle MakeFont(const TDpiScale& aScale, int aPoints, int aWeight, bool aUnderline)
{
    LOGFONTW font{};
    font.lfHeight = -MulDiv(aPoints, aScale.Dpi(), 72);
    font.lfWeight = aWeight;
    font.lfUnderline = aUnderline ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    lstrcpyW(font.lfFaceName, L"Tahoma");
    return TFontHandle(CreateFontIndirectW(&font));
}

}  // namespace

// The fonts must exist before CreateControls hands their handles out through WM_SETFONT, which
// does not take ownership, so they stay with the form.
void TfrmMain::CreateFonts()
{
    fFont = MakeFont(fScale, 8, FW_NORMAL, false);
    fHeaderFont = MakeFont(fScale, 10, FW_BOLD, false);
    fEmphasisFont = MakeFont(fScale, 8, FW_BOLD, true);
    fMakerFont = MakeFont(fScale, 14, FW_BOLD, false);
    // HandleMessage returns this white brush for static and button colour requests, to match the
    // white sheets.
    fPageBrush.Reset(CreateSolidBrush(RGB(255, 255, 255)));
}

// Builds the fonts, side panel, sheets, page controls and buttons, in that order. The sheets are
// created without WS_VISIBLE, so no page shows until ShowActiveSheet at the end.
void TfrmMain::CreateControls()
{
    CreateFonts();
    const HWND window = fWindow.Get();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The id goes in as the HMENU argument, which is how a child window gets its control id.
    // WM_SETFONT is sent with FALSE because nothing is drawn yet.
    auto make = [&](HWND aParent, const wchar_t* aClass, const wchar_t* aText, DWORD aStyle, DWORD aExStyle, int aX,
                    int aY, int aWidth, int aHeight, int aId, HFONT aFont) {
        HWND control = CreateWindowExW(aExStyle, aClass, aText, WS_CHILD | aStyle, fScale(aX), fScale(aY),
                                       fScale(aWidth), fScale(aHeight), aParent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(aId)), instance, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(aFont), FALSE);
        return control;
    };
    // Labels span the full content width. SS_NOPREFIX shows an ampersand literally. Id 0 is used
    // for labels that are never addressed.
    auto label = [&](HWND aSheet, const wchar_t* aText, int aY, int aHeight, int aId, HFONT aFont) {
        return make(aSheet, L"STATIC", aText, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, ContentLeft, aY, ContentWidth,
                    aHeight, aId, aFont);
    };
    // The width is ContentWidth minus 10 because the component boxes are indented by 10.
    auto checkBox = [&](HWND aSheet, const wchar_t* aText, int aX, int aY, int aId) {
        // Each check box a group of its own: the arrow keys never wander from it to a label.
        return make(aSheet, L"BUTTON", aText, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 0, aX, aY,
                    ContentWidth - 10, 20, aId, fFont.Get());
    };
    const HFONT font = fFont.Get();
    const HFONT header = fHeaderFont.Get();

    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    fSidePanel.Create(window, RECT{0, 0, fScale(PanelWidth), fScale(ClientHeight)}, fScale, font, fMakerFont.Get());

    // The page area runs from the panel's right edge to the client's right edge, down to
    // PageAreaBottom, where PaintButtonStrip draws its etched line.
    const RECT pageArea{fScale(PanelWidth), 0, fScale(ClientWidth), fScale(PageAreaBottom)};
    // The sheets keep their tab captions as window texts, although no tab is ever shown.
    const wchar_t* const tabCaptions[PageCount] = {L"инит", L"комп", L"Lice", L"установка", L"Завершение"};
    for (int page = 0; page < PageCount; ++page) {
        fControls.Sheets[page] = CreatePageSheet(window, pageArea);
        SetWindowTextTo(fControls.Sheets[page], tabCaptions[page]);
    }
    // The names do not follow page order: ts3 holds the components page and ts2 the news page.
    const HWND ts1 = fControls.Sheets[pgWelcome];
    const HWND ts3 = fControls.Sheets[pgComponents];
    const HWND ts2 = fControls.Sheets[pgNews];
    const HWND ts4 = fControls.Sheets[pgProgress];
    const HWND ts5 = fControls.Sheets[pgFinish];

    // Welcome page.
    label(ts1, WizardTexts::WelcomeHeader, HeaderTop, 22, 0, header);
    // These three labels start empty; Setup_Initialization fills them with the texts for the
    // installation mode.
    fControls.lbl2 = label(ts1, L"", BodyTop, 16, 0, font);
    fControls.lbl11 = label(ts1, L"", BodyTop + 20, 18, 0, fEmphasisFont.Get());
    fControls.lbl12 = label(ts1, L"", BodyTop + 42, 34, 0, font);
    label(ts1, WizardTexts::InstallPathLabel, 224, 16, 0, font);
    // The field is 277 wide, from 18 to 295. That leaves a 4-pixel gap before the 28-wide browse
    // button at 299, which ends at 327.
    fControls.Diredt1 = make(ts1, L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                             ContentLeft, 242, ContentWidth - 32, 22, idDiredt1, font);
    SendMessageW(fControls.Diredt1, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(fScale(2), fScale(2)));
    // The field's own text is the folder; a screen reader names it by its label.
    SetAccessibleName(fControls.Diredt1, [] { return std::wstring(WizardTexts::InstallPathLabel); });
    // BS_NOTIFY sends BN_SETFOCUS and BN_KILLFOCUS to HandleCommand, which uses them to keep track
    // of the default button.
    fControls.Diredt1Browse =
        make(ts1, L"BUTTON", L"...", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_NOTIFY, 0,
             ContentLeft + ContentWidth - 28, 242, 28, 22, idDiredt1Browse, font);
    SetAccessibleName(fControls.Diredt1Browse, [] { return std::wstring(WizardTexts::ChooseFolderName); });

    // Components page; all three components are offered checked.
    label(ts3, WizardTexts::ComponentsHeader, HeaderTop, 22, 0, header);
    label(ts3, WizardTexts::ComponentsText, BodyTop, 16, 0, font);
    // The caption starts empty; FormShow sets it to the product name.
    fControls.chkHARV = checkBox(ts3, L"", ContentLeft + 10, BodyTop + 28, idChkHarv);
    fControls.chkEImzo = checkBox(ts3, WizardTexts::EImzo, ContentLeft + 10, BodyTop + 52, idChkEImzo);
    fControls.chkAA = checkBox(ts3, WizardTexts::AmmyAdmin, ContentLeft + 10, BodyTop + 76, idChkAA);
    // Setup_Initialization clears the two companion boxes again when the installation is not new.
    for (HWND component : {fControls.chkHARV, fControls.chkEImzo, fControls.chkAA}) SetChecked(component, true);

    // What's-new page.
    label(ts2, WizardTexts::NewsLabel, HeaderTop, 22, 0, header);
    // The memo is read-only but keeps WS_TABSTOP, so the keyboard can reach it and scroll the log.
    const DWORD memoStyle =
        WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
    fControls.mmo_news =
        make(ts2, L"EDIT", L"", memoStyle, WS_EX_CLIENTEDGE, ContentLeft, 44, ContentWidth, 232, idMmoNews, font);
    SetAccessibleName(fControls.mmo_news, [] { return std::wstring(WizardTexts::NewsLabel); });
    // A little air between the memo's border and the change log.
    SendMessageW(fControls.mmo_news, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(fScale(4), fScale(4)));
    // chk_lic (282–302) and lblCheck (284–300) share one spot. EnterNewsPage hides the check box,
    // which leaves lblCheck for the archive check notice.
    fControls.chk_lic = checkBox(ts2, WizardTexts::LicenceAccepted, ContentLeft, 282, idChkLic);
    fControls.lblCheck = label(ts2, L"", 284, 16, idLblCheck, font);

    // Progress page.
    label(ts4, WizardTexts::ProgressHeader, HeaderTop, 22, 0, header);
    fControls.lbl4 = label(ts4, WizardTexts::PleaseWait, BodyTop, 16, idLbl4, font);
    fControls.g1 = make(ts4, PROGRESS_CLASSW, L"", PBS_SMOOTH, 0, ContentLeft, BodyTop + 26, ContentWidth, 18, idG1,
                        font);
    fControls.lbl6 = label(ts4, L"", BodyTop + 52, 34, idLbl6, font);

    // Finish page.
    label(ts5, WizardTexts::FinishHeader, HeaderTop, 22, 0, header);
    fControls.lbl5 = label(ts5, L"", BodyTop, 48, idLbl5, font);
    fControls.chk1 = make(ts5, L"BUTTON", WizardTexts::StartInstalled, WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 0,
                          ContentLeft, BodyTop + 60, ContentWidth, 20, idChk1, font);

    // Buttons, left to right, one group: the arrow keys move among them.
    const int nextLeft = ClientWidth - 12 - ButtonWidth;
    // Back sits 6 left of Next, and Cancel sits 14 further. So nextLeft is ClientWidth − 96,
    // backLeft is ClientWidth − 186 and cancelLeft is ClientWidth − 284.
    const int backLeft = nextLeft - 6 - ButtonWidth;
    const int cancelLeft = backLeft - 14 - ButtonWidth;
    // The push buttons tell the wizard of the focus (BS_NOTIFY): the default button follows it.
    const DWORD buttonStyle = WS_VISIBLE | WS_TABSTOP | BS_NOTIFY;
    // Only Cancel has WS_GROUP, so it starts a group that Back and Next join. Creation order sets
    // the tab order: Cancel, Back, Next.
    fControls.btn_Cancel = make(window, L"BUTTON", WizardTexts::Cancel, buttonStyle | WS_GROUP | BS_PUSHBUTTON, 0,
                                cancelLeft, ButtonTop, ButtonWidth, ButtonHeight, idCancel, font);
    fControls.btn_Back = make(window, L"BUTTON", WizardTexts::Back, buttonStyle | BS_PUSHBUTTON, 0, backLeft, ButtonTop,
                              ButtonWidth, ButtonHeight, idBack, font);
    // Next starts as the default button, so Enter presses it until UpdateDefaultButton moves the
    // default elsewhere.
    fControls.btn_Next = make(window, L"BUTTON", WizardTexts::Next, buttonStyle | BS_DEFPUSHBUTTON, 0, nextLeft,
                              ButtonTop, ButtonWidth, ButtonHeight, idNext, font);
    ShowActiveSheet();
}
