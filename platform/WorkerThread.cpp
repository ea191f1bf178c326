#include "platform/WorkerThread.h"

#include <memory>

bool TWorkerThread::Start(std::function<void()> aWork)
{
    auto work = std::make_unique<std::function<void()>>(std::move(aWork));
    HANDLE thread = CreateThread(nullptr, 0, &TWorkerThread::Run, work.get(), 0, nullptr);
    if (thread == nullptr) return false;
    work.release();  // the thread owns it now
    fThread.Reset(thread);
    return true;
}

DWORD WINAPI TWorkerThread::Run(void* aWork)
{
    std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(aWork));
    (*work)();
    return 0;
}
