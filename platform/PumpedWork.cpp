#include "platform/PumpedWork.h"

#include "platform/MessagePump.h"
#include "platform/WorkerThread.h"

#include <atomic>

void RunPumpingMessages(const std::function<void()>& aWork)
{
    TWorkerThread worker;
    if (!worker.Start([&aWork](const TWorkerThread::TCancelSignal&) { aWork(); })) {
        aWork();
        return;
    }
    const std::atomic<bool> never{false};
    WaitPumpingMessages(worker.Handle(), never);
    worker.Join();
}

void RunPumpingMessages(unsigned long long aBytes, const std::function<void()>& aWork)
{
    if (aBytes >= LongWorkBytes) RunPumpingMessages(aWork);
    else aWork();
}
