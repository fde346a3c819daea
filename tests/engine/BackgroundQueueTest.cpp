/*
 * Runs pairs of callables through a queue: the first of a pair on a worker thread, the second on
 * the thread that drains the queue. One test drains it with finishAll and checks threads and
 * order; the other destroys it with jobs still pending.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/BackgroundQueue.hpp"

using namespace engine;

namespace {

TEST(BackgroundQueueTest, WorkRunsOnTheWorkerAndEachThenOnTheCallerInPostingOrder) {
    BackgroundQueue queue;
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> delivered;
    // Atomic because the worker increments it; delivered can be a plain vector, since it is
    // touched on this thread alone.
    std::atomic<int> offMainThread{0};
    for (int i = 0; i < 20; ++i) {
        queue.post([&, i] {
            if (std::this_thread::get_id() != mainThread) ++offMainThread;
            if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the first is the slowest
        },
                   [&, i] {
                       EXPECT_EQ(std::this_thread::get_id(), mainThread);
                       delivered.push_back(i);
                   });
    }
    // A job stays outstanding until its second callable has run, so the count is 20 however far
    // the worker has got.
    EXPECT_EQ(queue.outstanding(), 20u);
    queue.finishAll();
    EXPECT_EQ(offMainThread.load(), 20);
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i) expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(delivered, expected);
    EXPECT_EQ(queue.outstanding(), 0u);
    EXPECT_EQ(queue.deliverFinished(), 0u);
}

TEST(BackgroundQueueTest, DestroyingTheQueueWaitsForTheJobInProgressAndDeliversNothing) {
    std::atomic<int> worked{0};
    int delivered = 0;
    {
        BackgroundQueue queue;
        // Destroyed before the queue, being declared after it; the yield loop keeps the block open
        // until the first job has made its one write here.
        std::atomic<bool> started{false};
        queue.post([&] {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++worked;
        },
                   [&] { ++delivered; });
        for (int i = 0; i < 5; ++i) queue.post([&] { ++worked; }, [&] { ++delivered; });
        while (!started) std::this_thread::yield();
    }
    EXPECT_GE(worked.load(), 1);  // the one in progress finished before the queue went
    EXPECT_EQ(delivered, 0);
}

}  // namespace
