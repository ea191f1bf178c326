// The worker thread of the console program: cancel event and failures.
#include "platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <stdexcept>

namespace {

TEST(WorkerThread, TheWorkSeesTheCancelRequestAndJoinWaitsForIt)
{
    std::atomic<bool> started{false}, sawCancel{false};
    TWorkerThread work([&](TWorkerThread& aSelf) {
        started = true;
        while (!aSelf.CancelRequested()) Sleep(1);
        sawCancel = true;
    });
    while (!started) Sleep(1);
    EXPECT_FALSE(work.CancelRequested());
    work.RequestCancel();
    work.Join();
    EXPECT_TRUE(sawCancel);
}

TEST(WorkerThread, JoinRaisesWhatTheWorkRaised)
{
    TWorkerThread work([](TWorkerThread&) { throw std::runtime_error("the download failed"); });
    try {
        work.Join();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the download failed");
    }
}

TEST(WorkerThread, GoingOutOfScopeCancelsAndWaits)
{
    std::atomic<bool> ended{false};
    {
        TWorkerThread work([&](TWorkerThread& aSelf) {
            while (!aSelf.CancelRequested()) Sleep(1);
            ended = true;
        });
    }
    EXPECT_TRUE(ended);
}

}  // namespace
