#pragma once
// One piece of work on a thread of its own, with a cancel event that the work
// may poll. The work and everything it captured, the cancel event and the
// failure live in a state that the thread shares, so a thread the caller
// abandons may outlive this object safely; otherwise the object asks the work
// to stop and waits for it when it goes.
#include "platform/OwnedHandle.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>

class TWorkerThread {
public:
    // What the work sees of its thread: whether someone asked it to stop.
    class TCancelSignal {
    public:
        bool Requested() const { return WaitForSingleObject(fEvent.Get(), 0) == WAIT_OBJECT_0; }

    private:
        friend class TWorkerThread;
        TKernelHandle fEvent;
    };
    using TWork = std::function<void(const TCancelSignal&)>;

    TWorkerThread() = default;
    ~TWorkerThread();
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    // Starts aWork on a new thread; false (nothing started) when the thread or
    // its cancel event cannot be made. One start per object.
    bool Start(TWork aWork);
    // Signalled when the work has ended, for waits that run window messages.
    HANDLE Handle() const { return fThread.Get(); }

    // Sets the cancel event; safe from any thread, also from a console control handler.
    void RequestCancel();
    bool CancelRequested() const;
    // Waits for the work to end and raises what it raised.
    void Join();
    // Stops watching a work that has not ended: the thread runs on with its own
    // state, and this object neither waits for it nor hears of its failure.
    void Abandon();

private:
    struct TState {
        TWork fWork;
        TCancelSignal fCancel;
        std::exception_ptr fFailure;
    };
    static unsigned __stdcall Run(void* aState);

    std::shared_ptr<TState> fState;
    TKernelHandle fThread;
};
