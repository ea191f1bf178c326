#pragma once
// One piece of work on a thread of its own. The object owns the thread's handle
// and a cancel event that the work polls; it waits for the thread when it goes.
#include "platform/OwnedHandle.h"

#include <exception>
#include <functional>

class TWorkerThread {
public:
    // aWork receives this object, to ask CancelRequested between its steps.
    explicit TWorkerThread(std::function<void(TWorkerThread&)> aWork);
    ~TWorkerThread();
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    // Sets the cancel event; safe from any thread, also from a console control handler.
    void RequestCancel();
    bool CancelRequested() const;
    // Waits for the work to end and raises what it raised.
    void Join();

private:
    static unsigned __stdcall Run(void* aSelf);

    std::function<void(TWorkerThread&)> fWork;
    TKernelHandle fCancelEvent;
    TKernelHandle fThread;
    std::exception_ptr fFailure;
};
