// Intrusive reference counting. An object starts with one reference held by its
// creator; `create` functions hand that reference to the release pool with
// autorelease(), so an object nobody retains by the end of the frame is freed.
// Parents retain their children, action managers their actions. Hold objects
// across frames with RefPtr, which makes a forgotten release impossible.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() {
        assert(refCount_ > 0);
        ++refCount_;
    }
    void release();
    // Hands one reference to the current release pool, dropped at the end of the frame.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return refCount_; }

    // Number of live Ref objects; tests use it to find leaks.
    static int liveCount();

protected:
    Ref();

private:
    uint32_t refCount_ = 1;
};

// Objects handed out by create() live here until the pool is drained, once per frame.
class ReleasePool {
public:
    static ReleasePool* getInstance();
    void addObject(Ref* object) { objects_.push_back(object); }
    // Releases every pooled object (objects pooled while draining are kept for the next drain).
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> spare_;  // storage of the last drained list, reused by the next
};

// Strong reference to a Ref object.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {  // NOLINT(google-explicit-constructor): holding a raw pointer is the point
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}  // NOLINT(google-explicit-constructor)
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    void reset(T* p = nullptr) { *this = RefPtr(p); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

private:
    T* p_ = nullptr;
};

// The usual create-then-init shape: constructs a T, calls init(args...) and hands
// the object to the release pool; null (and the object freed) when init fails.
template <typename T, typename... Args>
T* createObject(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Lets createObject reach a protected constructor: put it in the class body.
#define ENGINE_ALLOW_CREATE                \
    template <typename T_, typename... A_> \
    friend T_* ::engine::createObject(A_&&...)

}  // namespace engine
