#pragma once
#include <windows.h>

#include <optional>
#include <string>

// Every box and dialog the wizard shows goes through here, so that tests can
// answer them in-process while the real program shows the system's own.
class TDialogs {
public:
    virtual ~TDialogs() = default;
    // A notice or refusal with an OK button.
    virtual void ShowMessage(HWND aOwner, const std::wstring& aText) = 0;
    // A question with Yes (the default) and No; true unless the answer is No.
    virtual bool Confirm(HWND aOwner, const std::wstring& aText) = 0;
    // The folder the user picked, or nothing when the dialog was cancelled.
    virtual std::optional<std::wstring> ChooseFolder(HWND aOwner, const std::wstring& aStartFolder) = 0;
    // An error that ended an event handler.
    virtual void ShowError(HWND aOwner, const std::wstring& aText) = 0;
};

// The system's message boxes and folder dialog.
class TSystemDialogs : public TDialogs {
public:
    void ShowMessage(HWND aOwner, const std::wstring& aText) override;
    bool Confirm(HWND aOwner, const std::wstring& aText) override;
    std::optional<std::wstring> ChooseFolder(HWND aOwner, const std::wstring& aStartFolder) override;
    void ShowError(HWND aOwner, const std::wstring& aText) override;
};
