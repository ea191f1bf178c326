#pragma once
// Answers a modal dialog of the test's own thread from a second thread: waits
// for the dialog to appear, reads its caption, texts and push buttons in their
// order, then answers it with a list of actions taken one after the other.
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

struct TSeenDialog {
    bool found = false;
    std::wstring caption;
    std::vector<std::wstring> texts;    // the static texts, in order
    std::vector<std::wstring> buttons;  // the push buttons' captions, in order
};

class TDialogWatcher {
public:
    // An action is the index of a button to press, or one of the keys below.
    enum : int { kCloseBox = -1, kEscape = -2, kEnter = -3 };
    explicit TDialogWatcher(int aAction) : TDialogWatcher(std::vector<int>{aAction}) {}
    explicit TDialogWatcher(std::vector<int> aActions);
    ~TDialogWatcher();
    TDialogWatcher(const TDialogWatcher&) = delete;
    TDialogWatcher& operator=(const TDialogWatcher&) = delete;

    // Waits for the watcher to finish and returns what it saw.
    const TSeenDialog& Seen();

private:
    void Watch(DWORD aThreadId, std::vector<int> aActions);

    TSeenDialog fSeen;
    std::thread fThread;
};
