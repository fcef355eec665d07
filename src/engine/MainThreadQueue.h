// Functions to run on the main thread. Host callbacks (purchases, ads, rating)
// arrive on other threads; they only enqueue here, and the main loop drains the
// queue once per frame before the scene is updated, so game state is only ever
// touched from the main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    // The queue the main loop drains.
    static MainThreadQueue* getInstance();

    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Safe from any thread. An empty function is ignored.
    void performInMainThread(std::function<void()> fn);

    // Runs, in the order they were queued, every function queued before the call;
    // functions queued while draining wait for the next drain, so a callback that
    // queues itself again cannot keep the frame from ending. Main thread only.
    // Returns how many ran.
    size_t drain();

    size_t pendingCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace engine
