/*
 * Supplies the memory and the timing shared by actions. Small blocks come from per-thread free
 * lists, one per size class, and return there when freed. An interval action adds up dt in step(),
 * turns it into a fraction and passes that to update(); starting it again resets the clock.
 */
#include "engine/Action.h"

#include <algorithm>

#include "engine/Node.h"

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ACTION_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ACTION_HEAP 1
#endif
#endif

namespace engine {

namespace {

// Blocks of 16-byte steps up to 512 bytes are recycled; larger ones use the heap.
constexpr std::size_t kBlockStep = 16;
constexpr std::size_t kBlockClasses = 32;

// Never 0: a free block must hold its link.
std::size_t blockClass(std::size_t size) { return size == 0 ? 1 : (size + kBlockStep - 1) / kBlockStep; }

#ifndef ENGINE_ACTION_HEAP
// A freed block holds the link to the next free block of its class.
struct FreeBlock {
    FreeBlock* next;
};
// Classes run from 1 to 32, so entry 0 stays unused.
thread_local FreeBlock* tFreeBlocks[kBlockClasses + 1] = {};
#endif

}  // namespace

void* Action::operator new(std::size_t size) { return allocateActionBlock(size); }

void Action::operator delete(void* p, std::size_t size) noexcept { freeActionBlock(p, size); }

void* allocateActionBlock(std::size_t size) {
    const std::size_t k = blockClass(size);
#ifndef ENGINE_ACTION_HEAP
    if (k <= kBlockClasses) {
        if (FreeBlock* b = tFreeBlocks[k]) {
            tFreeBlocks[k] = b->next;
            return b;
        }
    }
#endif
    // Allocates the full class size, so a block fits any later request of its class: 40 bytes is
    // class 3 and takes 48.
    return ::operator new(k* kBlockStep);
}

// The size must be the one allocated with, because it selects the list; a wrong one could later
// hand out a block that is too short.
void freeActionBlock(void* p, [[maybe_unused]] std::size_t size) noexcept {
    if (!p) return;
#ifndef ENGINE_ACTION_HEAP
    if (const std::size_t k = blockClass(size); k <= kBlockClasses) {
        auto* b = static_cast<FreeBlock*>(p);
        b->next = tFreeBlocks[k];
        tFreeBlocks[k] = b;
        return;
    }
#endif
    ::operator delete(p);
}

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

bool ActionInterval::initWithDuration(float duration) {
    duration_ = duration < 0.0f ? 0.0f : duration;
    elapsed_ = 0.0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

float ActionInterval::fractionAt(double elapsed) const {
    // Uses the same tolerance as isDone(), so the step that finishes the action passes exactly 1.
    // The zero test also prevents a division by zero.
    if (duration_ <= 0.0f || elapsed + kActionTimeEpsilon >= duration_) return 1.0f;
    return static_cast<float>(std::clamp(elapsed / duration_, 0.0, 1.0));
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    update(fractionAt(elapsed_));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float /*dt*/) {
    done_ = true;
    update(1.0f);
}

}  // namespace engine
