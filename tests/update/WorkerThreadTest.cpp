// The worker thread: cancel event and failures for work that is joined; the
// handle and an abandoned thread for work watched from a window thread.
#include "platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

using TCancelSignal = TWorkerThread::TCancelSignal;

TEST(WorkerThread, TheWorkSeesTheCancelRequestAndJoinWaitsForIt)
{
    std::atomic<bool> started{false}, sawCancel{false};
    TWorkerThread work;
    ASSERT_TRUE(work.Start([&](const TCancelSignal& aCancel) {
        started = true;
        while (!aCancel.Requested()) Sleep(1);
        sawCancel = true;
    }));
    while (!started) Sleep(1);
    EXPECT_FALSE(work.CancelRequested());
    work.RequestCancel();
    EXPECT_TRUE(work.CancelRequested());
    work.Join();
    EXPECT_TRUE(sawCancel);
}

TEST(WorkerThread, JoinRaisesWhatTheWorkRaised)
{
    TWorkerThread work;
    ASSERT_TRUE(work.Start([](const TCancelSignal&) { throw std::runtime_error("the download failed"); }));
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
        TWorkerThread work;
        ASSERT_TRUE(work.Start([&](const TCancelSignal& aCancel) {
            while (!aCancel.Requested()) Sleep(1);
            ended = true;
        }));
    }
    EXPECT_TRUE(ended);
}

TEST(WorkerThread, TheHandleIsSignalledWhenTheWorkEnds)
{
    auto release = std::make_shared<std::atomic<bool>>(false);
    TWorkerThread work;
    ASSERT_TRUE(work.Start([release](const TCancelSignal&) {
        while (!*release) Sleep(1);
    }));
    EXPECT_EQ(WaitForSingleObject(work.Handle(), 50), static_cast<DWORD>(WAIT_TIMEOUT));
    *release = true;
    EXPECT_EQ(WaitForSingleObject(work.Handle(), 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    work.Join();
}

// An abandoned work keeps its own copies and cancel event after the object is
// gone, runs to its end, and is not asked to stop.
TEST(WorkerThread, AnAbandonedWorkOutlivesTheObjectWithItsOwnState)
{
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto outcome = std::make_shared<std::atomic<int>>(0);  // 1 cancelled, 2 ran to its end
    {
        TWorkerThread work;
        ASSERT_TRUE(work.Start([release, outcome](const TCancelSignal& aCancel) {
            while (!*release) Sleep(1);
            *outcome = aCancel.Requested() ? 1 : 2;
        }));
        work.Abandon();
        EXPECT_EQ(work.Handle(), nullptr);
    }
    *release = true;
    for (int i = 0; i < 10000 && *outcome == 0; ++i) Sleep(1);
    EXPECT_EQ(*outcome, 2);
}

TEST(WorkerThread, OneStartPerObject)
{
    TWorkerThread work;
    ASSERT_TRUE(work.Start([](const TCancelSignal&) {}));
    EXPECT_FALSE(work.Start([](const TCancelSignal&) { ADD_FAILURE() << "a second work ran"; }));
    work.Join();
}

}  // namespace
