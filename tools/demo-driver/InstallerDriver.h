#pragma once
// Drives a running installer from outside, as a user does: finds its wizard
// window and controls, presses the real buttons, answers its message boxes and
// takes pictures of its pages. Used by the demonstration run and the
// end-to-end tests.
#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace installer_driver {

enum class TPage { Unknown, Welcome, Components, News, Progress, Finish };
const wchar_t* PageName(TPage aPage);

// A message box the installer showed, and how it was answered.
struct TMessageBox {
    std::wstring Text;
};

class TInstallerRun {
public:
    // Starts aInstaller; the child inherits this process's environment.
    explicit TInstallerRun(const std::wstring& aInstaller);
    ~TInstallerRun();  // ends the installer if it still runs
    TInstallerRun(const TInstallerRun&) = delete;
    TInstallerRun& operator=(const TInstallerRun&) = delete;

    bool Started() const { return fProcess.hProcess != nullptr; }
    DWORD ProcessId() const { return fProcess.dwProcessId; }
    HANDLE ProcessHandle() const { return fProcess.hProcess; }
    // Waits for the wizard window; false when it did not come.
    bool WaitForWizard(std::chrono::seconds aLimit);
    HWND Wizard() const { return fWizard; }

    // The wizard's control with that command id (see installer/ControlIds.h).
    HWND Control(int aId) const;
    std::wstring TextOf(int aId) const;
    bool IsChecked(int aId) const;
    void SetChecked(int aId, bool aChecked) const;
    void SetText(int aId, const std::wstring& aText) const;
    TPage ActivePage() const;

    // Presses a button as the mouse does (the wizard keeps running on its own).
    void Press(int aId) const;
    // Asks the wizard window to close, as its close box does.
    void CloseWindow() const;

    // The keyboard, as a user types: real key presses into the foreground window.
    // Makes the wizard the foreground window, as a click on its title does.
    void BringToFront() const;
    // Presses and releases aKey (a virtual key), with Shift held when asked.
    void PressKey(WORD aKey, bool aShift = false) const;
    // Types aText character by character.
    void TypeText(const std::wstring& aText) const;
    // The control of the installer that has the keyboard focus, or null.
    HWND FocusedControl() const;

    // Waits until aPage is shown. Message boxes met meanwhile are answered with
    // aAnswer (IDOK, IDYES, ...) and collected. False on time-out or when the
    // installer ended.
    bool WaitForPage(TPage aPage, std::chrono::seconds aLimit, int aAnswer = IDOK);
    // Waits for a message box of the installer, answers it and returns its text.
    std::optional<std::wstring> AnswerMessageBox(std::chrono::seconds aLimit, int aAnswer);
    // Waits until the installer has ended; false on time-out.
    bool WaitForExit(std::chrono::seconds aLimit);
    // Waits until aCondition holds, answering message boxes with aAnswer meanwhile.
    bool WaitUntil(const std::function<bool()>& aCondition, std::chrono::seconds aLimit, int aAnswer = IDOK);

    const std::vector<TMessageBox>& MessageBoxes() const { return fMessageBoxes; }

    // Writes a 24-bit BMP of the wizard window as it is on screen.
    bool SaveScreenshot(const std::wstring& aBmpFile) const;

private:
    bool AnswerPendingBox(int aAnswer);

    PROCESS_INFORMATION fProcess{};
    HWND fWizard = nullptr;
    std::vector<TMessageBox> fMessageBoxes;
};

// A top-level window of another process whose title is aTitle, if one is shown.
HWND FindWindowTitled(const std::wstring& aTitle);

}  // namespace installer_driver
