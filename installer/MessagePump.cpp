/*
 * Runs queued window messages outside the main loop: PumpPendingMessages empties the queue, and
 * PumpMessagesFor repeats that until the given milliseconds pass, sleeping until new input
 * arrives.
 */
#include "installer/MessagePump.h"

void PumpPendingMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The quit message is posted again so the outer message loop still receives it and ends.
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void PumpMessagesFor(DWORD aMilliseconds)
{
    const ULONGLONG end = GetTickCount64() + aMilliseconds;
    for (;;) {
        PumpPendingMessages();
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}
