// The fixed texts of the wizard's pages and side panel, and the system's own
// message boxes as the wizard asks for them.
#include "WizardTestSupport.h"

#include <algorithm>
#include <functional>

namespace {

BOOL CALLBACK CollectText(HWND aChild, LPARAM aTexts)
{
    reinterpret_cast<std::vector<std::wstring>*>(aTexts)->push_back(TextOf(aChild));
    return TRUE;
}

// The texts of every window below aParent.
std::vector<std::wstring> TextsBelow(HWND aParent)
{
    std::vector<std::wstring> texts;
    EnumChildWindows(aParent, CollectText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

class WizardTextsTest : public WizardTest {};

TEST_F(WizardTextsTest, PagesAndStepsShowTheirFixedTexts)
{
    constexpr int Anywhere = -1;  // the side panel's step labels
    struct Row {
        int page;
        const wchar_t* text;
    } rows[] = {
        {Anywhere, L"Подготовка к установке"},
        {Anywhere, L"Выбор компонентов"},
        {Anywhere, L"Что нового ..."},
        {Anywhere, L"Процесс установки"},
        {Anywhere, L"Завершение"},
        {TfrmMain::pgWelcome, L"Вас приветстует мастер установки."},
        {TfrmMain::pgWelcome, L"Путь установки:"},
        {TfrmMain::pgComponents, L"Выбор компонентов"},
        {TfrmMain::pgComponents, L"Выберите компоненты для установки."},
        {TfrmMain::pgComponents, L"Сорвента"},
        {TfrmMain::pgComponents, L"E-Imzo"},
        {TfrmMain::pgComponents, L"Ammy admin"},
        {TfrmMain::pgNews, L"Что нового ..."},
        {TfrmMain::pgProgress, L"Идет процесс установки"},
        {TfrmMain::pgProgress, L"Пожалуйста подождите ..."},
        {TfrmMain::pgFinish, L"Завершение"},
        {TfrmMain::pgFinish, L"Запустить установленную программу"},
    };
    OpenWizard();
    for (const Row& row : rows) {
        const HWND parent = row.page == Anywhere ? Wizard().Handle() : Controls().Sheets[row.page];
        const auto texts = TextsBelow(parent);
        EXPECT_NE(std::find(texts.begin(), texts.end(), row.text), texts.end())
            << "page " << row.page << " lacks " << testing::PrintToString(std::wstring(row.text));
    }
}

// The message box on screen while a box call waits, found by a timer of this thread.
struct TBoxSeen {
    bool found = false;
    bool ok = false, yes = false, no = false, cancel = false;
    bool icon = false;
    int defaultButton = 0;
    int answer = IDOK;  // the button the timer presses
} gBox;

BOOL CALLBACK TakeDialog(HWND aWindow, LPARAM aFound)
{
    wchar_t className[16] = {};
    GetClassNameW(aWindow, className, 16);
    if (std::wstring(className) != L"#32770" || !IsWindowVisible(aWindow)) return TRUE;
    *reinterpret_cast<HWND*>(aFound) = aWindow;
    return FALSE;
}

HWND FindBox()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), TakeDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

BOOL CALLBACK NoteIcon(HWND aChild, LPARAM)
{
    const LONG style = GetWindowLongW(aChild, GWL_STYLE);
    if ((style & SS_TYPEMASK) == SS_ICON && IsWindowVisible(aChild) && SendMessageW(aChild, STM_GETICON, 0, 0) != 0)
        gBox.icon = true;
    return TRUE;
}

void CALLBACK AnswerBox(HWND, UINT, UINT_PTR aId, DWORD)
{
    HWND box = FindBox();
    if (box == nullptr) return;  // not up yet: the timer fires again
    KillTimer(nullptr, aId);
    gBox.found = true;
    gBox.ok = GetDlgItem(box, IDOK) != nullptr;
    gBox.yes = GetDlgItem(box, IDYES) != nullptr;
    gBox.no = GetDlgItem(box, IDNO) != nullptr;
    gBox.cancel = GetDlgItem(box, IDCANCEL) != nullptr && IsWindowVisible(GetDlgItem(box, IDCANCEL));
    EnumChildWindows(box, NoteIcon, 0);
    for (int id : {IDOK, IDYES, IDNO, IDCANCEL}) {
        const HWND button = GetDlgItem(box, id);
        if (button != nullptr && (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            gBox.defaultButton = id;
    }
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(gBox.answer == 0 ? gBox.defaultButton : gBox.answer, BN_CLICKED), 0);
}

// Runs aShow while a timer answers the box it puts up.
void WithBoxAnswered(int aAnswer, const std::function<void()>& aShow)
{
    gBox = {};
    gBox.answer = aAnswer;
    SetTimer(nullptr, 0, 200, AnswerBox);
    aShow();
}

TEST(SystemDialogsTest, NoticesHaveOnlyOkAndQuestionsYesAsDefaultWithTheQuestionIcon)
{
    TSystemDialogs dialogs;
    WithBoxAnswered(IDOK, [&] { dialogs.ShowMessage(nullptr, L"Не выбран путь для установки"); });
    ASSERT_TRUE(gBox.found);
    EXPECT_TRUE(gBox.ok);
    EXPECT_FALSE(gBox.yes || gBox.no || gBox.cancel);
    EXPECT_FALSE(gBox.icon);

    bool answer = true;
    WithBoxAnswered(IDNO, [&] { answer = dialogs.Confirm(nullptr, L"Прервать процесс установки?"); });
    ASSERT_TRUE(gBox.found);
    EXPECT_TRUE(gBox.yes && gBox.no);
    EXPECT_FALSE(gBox.ok || gBox.cancel);
    EXPECT_TRUE(gBox.icon);
    EXPECT_EQ(gBox.defaultButton, IDYES);
    EXPECT_FALSE(answer);

    // The default button answers Yes.
    WithBoxAnswered(0, [&] { answer = dialogs.Confirm(nullptr, L"Прервать процесс установки?"); });
    EXPECT_TRUE(answer);
}

}  // namespace
