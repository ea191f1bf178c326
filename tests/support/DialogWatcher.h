#pragma once
// Answers a modal dialog of the test's own thread from a second thread: waits
// for the dialog to appear, reads its caption, texts and push buttons in their
// order, then presses one of its buttons (or its close box).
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
    // aPress: index of the button to press, or -1 for the close box.
    explicit TDialogWatcher(int aPress);
    ~TDialogWatcher();
    TDialogWatcher(const TDialogWatcher&) = delete;
    TDialogWatcher& operator=(const TDialogWatcher&) = delete;

    // Waits for the watcher to finish and returns what it saw.
    const TSeenDialog& Seen();

private:
    void Watch(DWORD aThreadId, int aPress);

    TSeenDialog fSeen;
    std::thread fThread;
};
