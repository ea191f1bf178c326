#include "platform/MessagePump.h"

#include <utility>

namespace {

thread_local TMessageFilter ThreadFilter;

}  // namespace

void SetMessageFilter(TMessageFilter aFilter)
{
    ThreadFilter = std::move(aFilter);
}

void DispatchThreadMessage(MSG& aMessage)
{
    // A copy, so a filter that ends its window (and removes itself) runs to its end.
    const TMessageFilter filter = ThreadFilter;
    if (filter && filter(aMessage)) return;
    TranslateMessage(&aMessage);
    DispatchMessageW(&aMessage);
}

void PumpPendingMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        DispatchThreadMessage(message);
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

bool WaitPumpingMessages(HANDLE aHandle, const std::atomic<bool>& aStop)
{
    for (;;) {
        PumpPendingMessages();
        if (aStop) return false;
        // The time-out only guards against a stop set without a message.
        const DWORD woken = MsgWaitForMultipleObjectsEx(1, &aHandle, 500, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woken == WAIT_OBJECT_0) return true;
        if (woken == WAIT_FAILED) return false;
    }
}
