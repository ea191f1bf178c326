// The wait window closes itself after its three seconds, on every show.
#include "platform/MessagePump.h"
#include "installer/WaitForm.h"
#include "installer/WizardTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WaitFormTest, ShowReturnsWithoutInputAndCanBeRepeated)
{
    TfrmTmp wait;
    wait.Create(nullptr);
    EXPECT_FALSE(IsWindowVisible(wait.Handle()));
    for (int show = 0; show < 2; ++show) {
        wait.ShowModal();
        EXPECT_FALSE(IsWindowVisible(wait.Handle()));
        EXPECT_FALSE(wait.TimerEnabled());
    }
    wchar_t title[64] = {};
    GetWindowTextW(wait.Handle(), title, 64);
    EXPECT_STREQ(title, L"Запуск приложения ...");
}

// What a timer saw of the wait window while it was up.
struct TSeenWhileUp {
    bool visible = false;
    std::wstring text;
} gSeen;
HWND gWaitWindow = nullptr;

BOOL CALLBACK CollectText(HWND aChild, LPARAM)
{
    wchar_t text[128] = {};
    GetWindowTextW(aChild, text, 128);
    if (IsWindowVisible(aChild)) gSeen.text += text;
    return TRUE;
}

void CALLBACK LookAtWaitWindow(HWND aWindow, UINT, UINT_PTR aId, DWORD)
{
    KillTimer(aWindow, aId);
    gSeen.visible = IsWindowVisible(gWaitWindow) != FALSE;
    EnumChildWindows(gWaitWindow, CollectText, 0);
}

// A show is up, with its text, for about three seconds: the bounds are wide,
// to catch a show that ends at once or never, not to time the timer.
TEST(WaitFormTest, ShowKeepsTheWindowUpWithItsTextForAboutThreeSeconds)
{
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    TfrmTmp wait;
    wait.Create(nullptr);
    gWaitWindow = wait.Handle();
    gSeen = {};
    SetTimer(host, 9, 1000, LookAtWaitWindow);
    const ULONGLONG start = GetTickCount64();
    wait.ShowModal();
    const ULONGLONG lasted = GetTickCount64() - start;
    EXPECT_GE(lasted, 2500u);
    EXPECT_LT(lasted, 20000u);
    EXPECT_TRUE(gSeen.visible);
    EXPECT_EQ(gSeen.text, L"Пожалуйста подождите ...");
    DestroyWindow(host);
}

TEST(WaitFormTest, CloseBoxEndsTheWaitEarlyAndTheTimerTidiesUpLater)
{
    TfrmTmp wait;
    wait.Create(nullptr);
    PostMessageW(wait.Handle(), WM_CLOSE, 0, 0);
    wait.ShowModal();
    EXPECT_FALSE(IsWindowVisible(wait.Handle()));
    EXPECT_TRUE(wait.TimerEnabled());
    while (wait.TimerEnabled()) PumpMessagesFor(250);
    EXPECT_FALSE(IsWindowVisible(wait.Handle()));
}

// What a timer saw of the owner while the wait window was up.
bool gOwnerDisabledMeanwhile = false;
HWND gOwner = nullptr;

void CALLBACK LookAtOwner(HWND aWindow, UINT, UINT_PTR aId, DWORD)
{
    gOwnerDisabledMeanwhile = !IsWindowEnabled(gOwner);
    KillTimer(aWindow, aId);
}

TEST(WaitFormTest, OwnerIsDisabledOnlyWhileTheWindowWaits)
{
    gOwner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(gOwner, nullptr);
    TfrmTmp wait;
    wait.Create(gOwner);
    SetTimer(gOwner, 7, 500, LookAtOwner);
    wait.ShowModal();
    EXPECT_TRUE(gOwnerDisabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(gOwner));
    DestroyWindow(gOwner);
}

}  // namespace
