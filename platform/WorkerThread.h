#pragma once
#include "platform/OwnedHandle.h"

#include <windows.h>

#include <functional>

// One worker thread. The work owns everything it uses (it gets its own copies),
// so the thread may outlive this object: nothing ends it early, and closing the
// handle only stops watching it.
class TWorkerThread {
public:
    TWorkerThread() = default;
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    // Starts aWork on a new thread; false when the thread cannot be started.
    bool Start(std::function<void()> aWork);
    // Signalled when the work has ended.
    HANDLE Handle() const { return fThread.Get(); }

private:
    static DWORD WINAPI Run(void* aWork);
    TKernelHandle fThread;
};
