#include "platform/WorkerThread.h"

#include "platform/WinError.h"

#include <process.h>

#include <utility>

TWorkerThread::TWorkerThread(std::function<void(TWorkerThread&)> aWork) : fWork(std::move(aWork))
{
    fCancelEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!fCancelEvent) throw EOSError(L"CreateEvent", GetLastError());
    // _beginthreadex, not CreateThread: the work uses the C runtime.
    const uintptr_t thread = _beginthreadex(nullptr, 0, &TWorkerThread::Run, this, 0, nullptr);
    if (thread == 0) throw EOSError(L"_beginthreadex", GetLastError());
    fThread.Reset(reinterpret_cast<HANDLE>(thread));
}

TWorkerThread::~TWorkerThread()
{
    if (fThread) {
        RequestCancel();
        WaitForSingleObject(fThread.Get(), INFINITE);
    }
}

void TWorkerThread::RequestCancel()
{
    SetEvent(fCancelEvent.Get());
}

bool TWorkerThread::CancelRequested() const
{
    return WaitForSingleObject(fCancelEvent.Get(), 0) == WAIT_OBJECT_0;
}

void TWorkerThread::Join()
{
    if (fThread) {
        WaitForSingleObject(fThread.Get(), INFINITE);
        fThread.Reset();
    }
    if (fFailure) std::rethrow_exception(std::exchange(fFailure, nullptr));
}

unsigned __stdcall TWorkerThread::Run(void* aSelf)
{
    auto* self = static_cast<TWorkerThread*>(aSelf);
    try {
        self->fWork(*self);
    } catch (...) {
        self->fFailure = std::current_exception();
    }
    return 0;
}
