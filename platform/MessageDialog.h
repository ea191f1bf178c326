#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The standard message dialog: an icon and a caption for the kind of message,
// the message text, and a row of push buttons.

enum class TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The standard buttons in their standard order.
enum class TMsgDlgBtn : uint8_t { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };

// Modal results; a dialog closed by its close box or by Escape without a
// Cancel, No or OK button answers mrCancel.
enum : int32_t {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
    mrClose = 8, mrHelp = 9, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14
};

std::wstring StandardButtonCaption(TMsgDlgBtn aButton);

struct TDialogButton {
    TMsgDlgBtn kind;
    std::wstring caption;
};

// Shows the dialog modally, owned by the active window of the calling thread,
// with the buttons in the order given, and returns the modal result of the one
// pressed. The Help button does not close the dialog. The default button is OK,
// else Yes, else the first; Escape presses Cancel, else No, else OK.
int32_t ShowMessageDialog(const std::wstring& aMessage, TMsgDlgType aType, const std::vector<TDialogButton>& aButtons);
