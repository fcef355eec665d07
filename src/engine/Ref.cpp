#include "engine/Ref.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
std::atomic<int> gLiveRefs{0};
}

Ref::Ref() { ++gLiveRefs; }

Ref::~Ref() { --gLiveRefs; }

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    ReleasePool::getInstance()->addObject(this);
    return this;
}

int Ref::liveCount() { return gLiveRefs.load(); }

ReleasePool* ReleasePool::getInstance() {
    static ReleasePool pool;
    return &pool;
}

void ReleasePool::clear() {
    // The drained list's storage is kept for the next frame's objects, so that
    // pooling stays free of allocations once a frame's worth has been seen. A
    // drain started from a release during this one finds no spare and uses a new list.
    std::vector<Ref*> objects = std::move(spare_);
    objects.clear();
    objects.swap(objects_);
    for (Ref* object : objects) object->release();
    objects.clear();
    if (objects.capacity() > spare_.capacity()) spare_ = std::move(objects);
}

bool ReleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
