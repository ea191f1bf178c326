#pragma once
#include <windows.h>

#include <functional>

// A window that takes some of its thread's messages before they are translated
// and dispatched (dialog navigation, Enter and Escape): every message loop of
// the thread, the long waits' included, offers each message to it first.
// True from the filter: the message was handled. An empty filter removes it.
using TMessageFilter = std::function<bool(MSG&)>;
void SetMessageFilter(TMessageFilter aFilter);

// Offers aMessage to the thread's filter, then translates and dispatches it.
void DispatchThreadMessage(MSG& aMessage);

// Runs the window messages already queued for this thread, so the window
// repaints and Cancel or the close box can act during a long wait. A quit
// request met here is put back for the main message loop.
void PumpPendingMessages();

// Waits up to aMilliseconds for new input while pumping messages.
void PumpMessagesFor(DWORD aMilliseconds);

#include <atomic>
#include <functional>

// Waits for aHandle to be signalled while running window messages as they come,
// so the end is seen at once and the window stays responsive. Ends early, false,
// when aStop is set (checked before the first wait and after each message run).
bool WaitPumpingMessages(HANDLE aHandle, const std::atomic<bool>& aStop);

// The same, running aTick every aTickMs while it waits (and once more at the end),
// so the window can show how the awaited work goes.
bool WaitPumpingMessages(HANDLE aHandle, const std::atomic<bool>& aStop, DWORD aTickMs,
                         const std::function<void()>& aTick);
