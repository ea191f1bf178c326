#include "platform/WorkerThread.h"

#include <process.h>

#include <utility>

TWorkerThread::~TWorkerThread()
{
    if (fThread) {
        RequestCancel();
        WaitForSingleObject(fThread.Get(), INFINITE);
    }
}

bool TWorkerThread::Start(TWork aWork)
{
    if (fState) return false;
    auto state = std::make_shared<TState>();
    state->fWork = std::move(aWork);
    state->fCancel.fEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!state->fCancel.fEvent) return false;
    // The thread holds its own reference, released when the work ends.
    auto threadsReference = std::make_unique<std::shared_ptr<TState>>(state);
    // _beginthreadex, not CreateThread: the work uses the C runtime.
    const uintptr_t thread = _beginthreadex(nullptr, 0, &TWorkerThread::Run, threadsReference.get(), 0, nullptr);
    if (thread == 0) return false;
    threadsReference.release();
    fThread.Reset(reinterpret_cast<HANDLE>(thread));
    fState = std::move(state);
    return true;
}

void TWorkerThread::RequestCancel()
{
    if (fState) SetEvent(fState->fCancel.fEvent.Get());
}

bool TWorkerThread::CancelRequested() const
{
    return fState && fState->fCancel.Requested();
}

void TWorkerThread::Join()
{
    if (fThread) {
        WaitForSingleObject(fThread.Get(), INFINITE);
        fThread.Reset();
    }
    if (fState && fState->fFailure) std::rethrow_exception(std::exchange(fState->fFailure, nullptr));
}

void TWorkerThread::Abandon()
{
    fThread.Reset();
    fState.reset();
}

unsigned __stdcall TWorkerThread::Run(void* aState)
{
    const std::unique_ptr<std::shared_ptr<TState>> reference(static_cast<std::shared_ptr<TState>*>(aState));
    TState& state = **reference;
    try {
        state.fWork(state.fCancel);
    } catch (...) {
        state.fFailure = std::current_exception();
    }
    return 0;
}
