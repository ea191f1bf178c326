// The install folder field on the Welcome page, as the user types into it,
// leaves it and picks a folder.
#include "WizardTestSupport.h"

#include "engine/ProcessState.h"

namespace {

const wchar_t* const NotEnoughSpace = L"На выбранном диске не достаточно места.\rУкажите другой путь установки";

struct TTypedFolder {
    std::wstring Typed;
    std::wstring Kept;  // empty: refused with the space message
};

class WizardFolderTest : public WizardTest {};

TEST_F(WizardFolderTest, LeavingTheFieldAppliesTheFolderRules)
{
    const wchar_t missing = test_support::MissingDriveLetter();
    ASSERT_NE(missing, 0);
    const std::vector<TTypedFolder> cases = {
        {L"C:\\", L"C:\\TVX\\"},
        {L"c:\\programs\\tvx", L"c:\\programs\\tvx\\"},
        {L"C:\\Data\\MyTVX\\", L"C:\\Data\\MyTVX\\"},
        {L"  C:\\Data  ", L"C:\\Data\\TVX\\"},
        {std::wstring(1, missing) + L":\\Programs", L""},
        {L"\\\\server\\share", L""},
        {L"cdata", L""},  // relative, although "c" names a drive
        {L"", L""},
    };
    OpenWizard();
    for (const TTypedFolder& folder : cases) {
        SCOPED_TRACE(testing::PrintToString(folder.Typed));
        fDialogs.Messages.clear();
        TypeFolder(folder.Typed);
        EXPECT_EQ(TextOf(Controls().Diredt1), folder.Kept);
        if (folder.Kept.empty())
            EXPECT_EQ(fDialogs.Messages, std::vector<std::wstring>{NotEnoughSpace});
        else
            EXPECT_TRUE(fDialogs.Messages.empty());
    }
}

TEST_F(WizardFolderTest, RefusedFolderKeepsNextFromGoingOn)
{
    OpenWizard();
    SetFocus(Controls().Diredt1);
    SetWindowTextW(Controls().Diredt1, L"\\\\server\\share");
    // Pressing Next leaves the field first; the emptied field then stops Next.
    Press(Controls().btn_Next);
    EXPECT_EQ(fDialogs.Messages, (std::vector<std::wstring>{NotEnoughSpace, L"Не выбран путь для установки"}));
    EXPECT_EQ(Wizard().ActivePage(), TfrmMain::pgWelcome);
}

TEST_F(WizardFolderTest, TheFolderIsCheckedOnlyWhenTheFieldIsLeft)
{
    OpenWizard();
    // The page starts in the field; the user leaves it before the text changes.
    SetFocus(Controls().btn_Cancel);
    SetWindowTextW(Controls().Diredt1, L"C:\\Elsewhere");
    Press(Controls().btn_Next);
    EXPECT_EQ(Wizard().ActivePage(), TfrmMain::pgComponents);
    EXPECT_EQ(TextOf(Controls().Diredt1), L"C:\\Elsewhere");
}

// Switching to another window is not leaving the field; the check waits until
// the user moves on inside the wizard.
TEST_F(WizardFolderTest, SwitchingToAnotherWindowDoesNotCheckTheFolder)
{
    OpenWizard();
    HWND other = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 30, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetFocus(Controls().Diredt1);
    SetWindowTextW(Controls().Diredt1, L"\\\\server\\share");
    SetFocus(other);
    EXPECT_EQ(TextOf(Controls().Diredt1), L"\\\\server\\share");
    EXPECT_TRUE(fDialogs.Messages.empty());
    DestroyWindow(other);

    SetFocus(Controls().Diredt1);
    SetFocus(Controls().btn_Cancel);
    EXPECT_EQ(TextOf(Controls().Diredt1), L"");
    EXPECT_EQ(fDialogs.Messages, std::vector<std::wstring>{NotEnoughSpace});
}

// After a switch to another window (or a message box), the control that had the
// focus has it again, not the wizard's window: the keys typed next reach it.
TEST_F(WizardFolderTest, TheFocusComesBackToItsControlWhenTheWindowIsActiveAgain)
{
    OpenWizard();
    const HWND wizard = GetAncestor(Controls().Diredt1, GA_ROOT);
    HWND other = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 30, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    const struct {
        const char* what;
        HWND control;
        bool disabledMeanwhile;
        HWND expected;
    } cases[] = {
        {"the folder field", Controls().Diredt1, false, Controls().Diredt1},
        {"the browse button", Controls().Diredt1Browse, false, Controls().Diredt1Browse},
        {"a button disabled meanwhile: the page's first control", Controls().Diredt1Browse, true, Controls().Diredt1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetActiveWindow(wizard);
        SetFocus(c.control);
        SetActiveWindow(other);
        ASSERT_EQ(GetFocus(), other);
        if (c.disabledMeanwhile) EnableWindow(c.control, FALSE);
        SetActiveWindow(wizard);
        EXPECT_EQ(GetFocus(), c.expected);
        EnableWindow(c.control, TRUE);
    }
    DestroyWindow(other);
    EXPECT_TRUE(fDialogs.Messages.empty()) << "the field was checked as if left";
}

// The browse button takes the focus from the field; that is no exit, so a
// half-typed folder is not checked (no box, no emptied field, no lost click).
TEST_F(WizardFolderTest, BrowseButtonTakingTheFocusDoesNotCheckTheHalfTypedFolder)
{
    OpenWizard();
    SetFocus(Controls().Diredt1);
    const std::wstring halfTyped = std::wstring(1, test_support::MissingDriveLetter()) + L":\\Pro";
    SetWindowTextW(Controls().Diredt1, halfTyped.c_str());
    SetFocus(Controls().Diredt1Browse);
    EXPECT_EQ(TextOf(Controls().Diredt1), halfTyped);
    EXPECT_TRUE(fDialogs.Messages.empty());

    fDialogs.FolderChoice = L"C:\\Programs";
    Press(Controls().Diredt1Browse);
    EXPECT_EQ(TextOf(Controls().Diredt1), L"C:\\Programs\\TVX\\");
    EXPECT_TRUE(fDialogs.Messages.empty());
}

TEST_F(WizardFolderTest, ChosenFolderGetsTvxAndItsSpaceCheck)
{
    OpenWizard();
    fDialogs.FolderChoice = L"C:\\Programs";
    Press(Controls().Diredt1Browse);
    EXPECT_EQ(TextOf(Controls().Diredt1), L"C:\\Programs\\TVX\\");
    EXPECT_TRUE(fDialogs.Messages.empty());

    const wchar_t missing = test_support::MissingDriveLetter();
    fDialogs.FolderChoice = std::wstring(1, missing) + L":\\Programs";
    Press(Controls().Diredt1Browse);
    EXPECT_EQ(TextOf(Controls().Diredt1), L"");
    EXPECT_EQ(fDialogs.Messages, std::vector<std::wstring>{NotEnoughSpace});
}

TEST_F(WizardFolderTest, CancelledFolderDialogKeepsTheField)
{
    OpenWizard();
    const std::wstring before = TextOf(Controls().Diredt1);
    fDialogs.FolderChoice.reset();
    Press(Controls().Diredt1Browse);
    EXPECT_EQ(TextOf(Controls().Diredt1), before);
}

TEST_F(WizardFolderTest, TheFolderReachesTheStaging)
{
    OpenWizard();
    TypeFolder(L"C:\\Programs");
    GoToPage(TfrmMain::pgNews);
    Press(Controls().btn_Next);
    EXPECT_EQ(fEngine.StagedFolders, std::vector<std::wstring>{L"C:\\Programs\\TVX\\"});
}

}  // namespace
