#include "engine/MainThreadQueue.h"

#include <utility>

namespace engine {

MainThreadQueue* MainThreadQueue::getInstance() {
    static MainThreadQueue instance;
    return &instance;
}

void MainThreadQueue::performInMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(fn));
}

size_t MainThreadQueue::drain() {
    // Take the whole batch and run it unlocked: a callback may enqueue (it lands
    // in the next batch) and other threads are never blocked behind game code.
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(pending_);
    }
    for (auto& fn : batch) fn();
    return batch.size();
}

size_t MainThreadQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
}

}  // namespace engine
