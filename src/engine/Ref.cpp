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
    std::vector<Ref*> objects;
    objects.swap(objects_);
    for (Ref* object : objects) object->release();
}

bool ReleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
