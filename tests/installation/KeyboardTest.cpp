// The installer with the demonstration payload, used with the keyboard alone:
// real key presses into its window under Wine, and the names a screen reader
// reads through the system's accessibility interface.
#include "InstallationFixture.h"
#include "installer/ControlIds.h"
#include "installer/WizardTexts.h"

#include <windows.h>
#include <oleacc.h>

#include <thread>
#include <vector>

using namespace installer_driver;
using namespace std::chrono_literals;

namespace {

class KeyboardTest : public InstallationTest {
protected:
    // Starts the installer and waits for its Welcome page in front.
    void Start(TInstallerRun& aRun)
    {
        ASSERT_TRUE(aRun.Started());
        ASSERT_TRUE(aRun.WaitForWizard(90s));
        ASSERT_TRUE(aRun.WaitForPage(TPage::Welcome, 30s));
        aRun.BringToFront();
    }

    // Waits until the control aId has the focus; false on time-out.
    static bool WaitForFocus(TInstallerRun& aRun, int aId)
    {
        return aRun.WaitUntil([&] { return aRun.FocusedControl() == aRun.Control(aId); }, 10s);
    }

    static bool IsDefaultButton(TInstallerRun& aRun, int aId)
    {
        return (GetWindowLongPtrW(aRun.Control(aId), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    }

    // Tab (or Shift+Tab) once per expected control; each must take the focus in turn.
    static void ExpectTabOrder(TInstallerRun& aRun, const std::vector<int>& aOrder, bool aBackwards = false)
    {
        for (int id : aOrder) {
            aRun.PressKey(VK_TAB, aBackwards);
            EXPECT_TRUE(WaitForFocus(aRun, id)) << "expected the focus on control " << id << ", it is on "
                                                << GetDlgCtrlID(aRun.FocusedControl());
        }
    }
};

TEST_F(KeyboardTest, EnterAndTabCarryAWholeInstallationToTheFinishPageAndOut)
{
    TInstallerRun run(DEMO_INSTALLER);
    Start(run);
    ASSERT_FALSE(HasFatalFailure());

    // Welcome: the folder field has the focus with its text selected, so typing replaces it.
    ASSERT_TRUE(WaitForFocus(run, idDiredt1));
    ExpectTabOrder(run, {idDiredt1Browse, idCancel, idNext, idDiredt1});  // "<<Назад" is disabled here
    ExpectTabOrder(run, {idNext, idCancel, idDiredt1Browse, idDiredt1}, /*aBackwards=*/true);
    run.PressKey(VK_END);
    run.TypeText(L"x");
    run.PressKey(VK_TAB, true);
    run.PressKey(VK_TAB);  // back into the field: all of it selected
    ASSERT_TRUE(WaitForFocus(run, idDiredt1));
    run.TypeText(InstallFolder());
    ASSERT_TRUE(run.WaitUntil([&] { return run.TextOf(idDiredt1) == InstallFolder(); }, 10s))
        << testing::PrintToString(run.TextOf(idDiredt1));
    run.PressKey(VK_RETURN);
    ASSERT_TRUE(run.WaitForPage(TPage::Components, 30s));

    // Components: the first check box first; Space unchecks E-Imzo, whose setup would take the foreground.
    ASSERT_TRUE(WaitForFocus(run, idChkHarv));
    ExpectTabOrder(run, {idChkEImzo, idChkAA, idCancel, idBack, idNext, idChkHarv});
    // The arrow keys move among the buttons and wrap.
    ExpectTabOrder(run, {idNext}, /*aBackwards=*/true);
    run.PressKey(VK_RIGHT);
    EXPECT_TRUE(WaitForFocus(run, idCancel));
    run.PressKey(VK_RIGHT);
    EXPECT_TRUE(WaitForFocus(run, idBack));
    run.PressKey(VK_LEFT);
    EXPECT_TRUE(WaitForFocus(run, idCancel));
    run.PressKey(VK_RIGHT);
    EXPECT_TRUE(WaitForFocus(run, idBack));
    // The focused push button is the default one, which Enter presses: here "<<Назад".
    EXPECT_TRUE(IsDefaultButton(run, idBack));
    EXPECT_FALSE(IsDefaultButton(run, idNext));
    run.PressKey(VK_RETURN);
    ASSERT_TRUE(run.WaitForPage(TPage::Welcome, 30s));
    ASSERT_TRUE(WaitForFocus(run, idDiredt1));
    EXPECT_TRUE(IsDefaultButton(run, idNext));
    EXPECT_EQ(run.TextOf(idDiredt1), InstallFolder());
    run.PressKey(VK_RETURN);
    ASSERT_TRUE(run.WaitForPage(TPage::Components, 30s));
    ASSERT_TRUE(WaitForFocus(run, idChkHarv));
    EXPECT_TRUE(IsDefaultButton(run, idNext));
    ExpectTabOrder(run, {idChkEImzo});
    run.PressKey(VK_SPACE);
    ASSERT_TRUE(run.WaitUntil([&] { return !run.IsChecked(idChkEImzo); }, 10s));
    // Enter on a check box is the forward button, not a toggle.
    run.PressKey(VK_RETURN);
    ASSERT_TRUE(run.WaitForPage(TPage::News, 30s));
    EXPECT_FALSE(run.IsChecked(idChkEImzo));
    EXPECT_TRUE(run.IsChecked(idChkHarv));

    // What's new: the memo keeps Enter; the buttons follow it.
    ASSERT_TRUE(WaitForFocus(run, idMmoNews));
    run.PressKey(VK_RETURN);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(run.ActivePage(), TPage::News);
    ExpectTabOrder(run, {idCancel, idBack, idNext});
    EXPECT_EQ(run.TextOf(idNext), L"Установить");
    run.PressKey(VK_RETURN);
    ASSERT_TRUE(run.WaitForPage(TPage::Finish, 300s));
    for (const auto& box : run.MessageBoxes()) ADD_FAILURE() << "message box: " << testing::PrintToString(box.Text);

    // Finish: "Закрыть" has the focus and Enter closes.
    run.BringToFront();
    ASSERT_TRUE(WaitForFocus(run, idNext));
    EXPECT_EQ(run.TextOf(idNext), L"Закрыть");
    run.PressKey(VK_RETURN);
    EXPECT_TRUE(run.WaitForExit(60s));
    ExpectProductFilesFromPayload();
}

TEST_F(KeyboardTest, EscapeAsksToCancelAndNoKeepsTheWizard)
{
    TInstallerRun run(DEMO_INSTALLER);
    Start(run);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForFocus(run, idDiredt1));

    run.PressKey(VK_ESCAPE);
    const auto question = run.AnswerMessageBox(30s, IDNO);
    ASSERT_TRUE(question);
    EXPECT_EQ(*question, WizardTexts::AskAbortOnCancel);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(WaitForSingleObject(run.ProcessHandle(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(run.ActivePage(), TPage::Welcome);

    // From the Components page, Yes ends the installer.
    run.BringToFront();
    run.PressKey(VK_RETURN);
    ASSERT_TRUE(run.WaitForPage(TPage::Components, 30s));
    run.PressKey(VK_ESCAPE);
    const auto again = run.AnswerMessageBox(30s, IDYES);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, WizardTexts::AskAbortOnCancel);
    EXPECT_TRUE(run.WaitForExit(60s));
}

TEST_F(KeyboardTest, EnterInAFolderFieldWithoutRoomShowsTheSpaceMessageAndStays)
{
    wchar_t missing = 0;
    const DWORD drives = GetLogicalDrives();
    for (int letter = 'Z'; letter >= 'E' && missing == 0; --letter)
        if ((drives & (1u << (letter - 'A'))) == 0) missing = static_cast<wchar_t>(letter);
    ASSERT_NE(missing, 0);

    TInstallerRun run(DEMO_INSTALLER);
    Start(run);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForFocus(run, idDiredt1));
    // A drive that is not there has no room, as a full one.
    run.TypeText(std::wstring(1, missing) + L":\\Programs");
    run.PressKey(VK_RETURN);
    const auto message = run.AnswerMessageBox(30s, IDOK);
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, WizardTexts::NotEnoughSpace);
    // No second box ("no folder chosen"), the page stays and the emptied field has the focus again.
    EXPECT_FALSE(run.AnswerMessageBox(2s, IDOK));
    EXPECT_EQ(run.ActivePage(), TPage::Welcome);
    EXPECT_EQ(run.TextOf(idDiredt1), L"");
    EXPECT_TRUE(WaitForFocus(run, idDiredt1));

    // Another folder, and Enter goes on.
    run.BringToFront();
    run.TypeText(InstallFolder());
    run.PressKey(VK_RETURN);
    EXPECT_TRUE(run.WaitForPage(TPage::Components, 30s));
    EXPECT_EQ(run.TextOf(idDiredt1), InstallFolder());
}

// The name a screen reader reads for a window, through the accessibility interface.
std::wstring AccessibleNameOf(HWND aWindow)
{
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(aWindow, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))))
        return L"(no accessible object)";
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring result = L"(no name)";
    if (accessible->get_accName(self, &name) == S_OK && name != nullptr) result = name;
    SysFreeString(name);
    accessible->Release();
    return result;
}

HWND ChildOfClass(HWND aParent, const wchar_t* aClass)
{
    for (HWND child = GetWindow(aParent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (lstrcmpW(name, aClass) == 0) return child;
    }
    return nullptr;
}

TEST_F(KeyboardTest, ScreenReadersHearWhatEachControlIs)
{
    TInstallerRun run(DEMO_INSTALLER);
    Start(run);
    ASSERT_FALSE(HasFatalFailure());
    const HWND steps = ChildOfClass(run.Wizard(), L"TVXWizardSidePanel");
    ASSERT_NE(steps, nullptr);

    // The field by its label, not by the folder it holds.
    EXPECT_EQ(AccessibleNameOf(run.Control(idDiredt1)), L"Путь установки:");
    EXPECT_EQ(AccessibleNameOf(run.Control(idDiredt1Browse)), L"Выбрать папку установки");
    EXPECT_EQ(AccessibleNameOf(run.Control(idNext)), L"Далее>>");
    EXPECT_EQ(AccessibleNameOf(run.Control(idBack)), L"<<Назад");
    EXPECT_EQ(AccessibleNameOf(run.Control(idCancel)), L"Отмена");
    EXPECT_EQ(AccessibleNameOf(steps), L"Шаг 1 из 5: Подготовка к установке");

    run.SetText(idDiredt1, InstallFolder());
    run.Press(idNext);
    ASSERT_TRUE(run.WaitForPage(TPage::Components, 30s));
    EXPECT_EQ(AccessibleNameOf(steps), L"Шаг 2 из 5: Выбор компонентов");
    EXPECT_EQ(AccessibleNameOf(run.Control(idChkEImzo)), L"E-Imzo");
    run.Press(idNext);
    ASSERT_TRUE(run.WaitForPage(TPage::News, 30s));
    EXPECT_EQ(AccessibleNameOf(run.Control(idMmoNews)), L"Что нового ...");
    EXPECT_EQ(AccessibleNameOf(run.Control(idNext)), L"Установить");
}

}  // namespace
