/*
 * Checks a queue that takes functions from any thread and runs them on the thread that calls
 * drain, which returns how many it ran. The tests cover queueing order, the limit of one drain
 * pass, and many producers working against one draining thread.
 */
#include "engine/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace {

using engine::MainThreadQueue;

TEST(MainThreadQueue, RunsQueuedFunctionsInOrderOnlyWhenDrained) {
    MainThreadQueue queue;
    std::vector<int> ran;
    for (int i = 1; i <= 3; ++i) queue.performInMainThread([&ran, i] { ran.push_back(i); });
    queue.performInMainThread({});  // ignored, not a crash at drain time

    // Three, not four: the empty function is dropped on entry and never counted.
    EXPECT_EQ(queue.pendingCount(), 3u);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue.drain(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(queue.pendingCount(), 0u);
    EXPECT_EQ(queue.drain(), 0u);
    EXPECT_EQ(ran.size(), 3u);
}

TEST(MainThreadQueue, AFunctionQueuedWhileDrainingWaitsForTheNextDrain) {
    MainThreadQueue queue;
    int runs = 0;
    // The lambda refers to itself, so it needs a named std::function instead of auto.
    std::function<void()> again = [&] {
        ++runs;
        queue.performInMainThread(again);  // would spin forever if drained in the same pass
    };
    queue.performInMainThread(again);

    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.pendingCount(), 1u);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(runs, 2);
}

TEST(MainThreadQueue, ManyThreadsEnqueueWhileTheMainThreadDrains) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    MainThreadQueue queue;
    const std::thread::id mainThread = std::this_thread::get_id();
    // Touched only by the drained functions, hence only on this thread.
    std::vector<std::vector<int>> seen(kThreads);
    bool allOnMainThread = true;
    std::atomic<int> finished{0};

    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // t and i are captured by value because the producer's loop has moved on by the
                // time the call runs.
                queue.performInMainThread([&, t, i] {
                    seen[t].push_back(i);
                    allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainThread;
                });
            }
            // Raised after a producer's last enqueue, so a count of 8 means that everything is
            // queued.
            ++finished;
        });
    }
    size_t drained = 0;
    while (finished.load() < kThreads) drained += queue.drain();
    for (auto& p : producers) p.join();
    // Picks up calls queued after the loop's last drain; without it the total could fall short of
    // 8 * 2000 = 16000.
    drained += queue.drain();

    EXPECT_EQ(drained, size_t(kThreads * kPerThread));
    EXPECT_TRUE(allOnMainThread);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(kPerThread)) << "thread " << t;
        // Each producer's calls run in the order that producer queued them.
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

}  // namespace
