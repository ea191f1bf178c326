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
    return WaitPumpingMessages(aHandle, aStop, 500, nullptr);
}

bool WaitPumpingMessages(HANDLE aHandle, const std::atomic<bool>& aStop, DWORD aTickMs,
                         const std::function<void()>& aTick)
{
    ULONGLONG nextTick = GetTickCount64() + aTickMs;
    for (;;) {
        PumpPendingMessages();
        if (aStop) return false;
        const ULONGLONG now = GetTickCount64();
        if (now >= nextTick) {
            if (aTick) aTick();
            nextTick = now + aTickMs;
        }
        // Input wakes the wait at once; the time-out also guards against a stop set without a message.
        const DWORD wait = static_cast<DWORD>(nextTick > now ? nextTick - now : 0);
        const DWORD woken = MsgWaitForMultipleObjectsEx(1, &aHandle, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woken == WAIT_OBJECT_0) {
            if (aTick) aTick();
            return true;
        }
        if (woken == WAIT_FAILED) return false;
    }
}
