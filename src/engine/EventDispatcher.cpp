/*
 * Keeps the registered listeners and works out who hears a touch or key event, and in what
 * sequence. Registering takes a reference and stamps an order number; an event then gets its list
 * from ordered() and walks it, while dispatching_ counts the deliveries under way. A removal
 * during a delivery just clears registered_, and purgeRemoved() drops the entry once the outermost
 * delivery is over, so a listener in the list being walked keeps its reference. A touch runs from
 * touchBegan() through touchMoved() to finishTouch(), with touch_ and claimers_ carrying its state
 * between those calls.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {

namespace {

// Where a node stands in drawing order, as the steps from the scene down to it: a
// parent is drawn after its children of negative z and before the others, so at
// each parent child i takes slot i (negative z) or i + 1 (the rest), the parent
// itself the slot between them. Comparing two keys element by element compares
// their drawing order. Only the listeners' own nodes are looked at, not the whole
// scene graph. Empty when the node is not in `scene`.
int negativeZChildren(const Node* node) {
    // Counts the leading run of negative children and stops at the first other one, so it relies
    // on the children being in z order.
    const auto& kids = node->getChildren();
    size_t i = 0;
    while (i < kids.size() && kids[i]->getLocalZOrder() < 0) ++i;
    return static_cast<int>(i);
}

// Example: a scene with children of z -1 and 0 has one negative child, so its own key is {1}. The
// first child, if childless, gets {0, 0} and the second {2, 0}, which sorts as {0, 0} < {1} < {2,
// 0}: first child, scene, second child.
std::vector<int> drawOrderKey(const Node* node, const Scene* scene) {
    // The last element is the node's own slot among its children; it places the node between its
    // negative children and the rest.
    std::vector<int> key{negativeZChildren(node)};
    const Node* at = node;
    for (const Node* parent = at->getParent(); parent; at = parent, parent = parent->getParent()) {
        const auto& kids = parent->getChildren();
        const int index = static_cast<int>(std::find(kids.begin(), kids.end(), at) - kids.begin());
        key.push_back(index < negativeZChildren(parent) ? index : index + 1);
    }
    // The walk up ends at the topmost ancestor; if that is not the scene, the node hangs in some
    // other tree or in none.
    if (at != scene) return {};
    std::reverse(key.begin(), key.end());
    return key;
}

}  // namespace

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createObject<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() { return createObject<EventListenerKeyboard>(); }

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// The dispatcher holds its own reference from here until purgeRemoved(). A listener can be
// registered once at a time; where asserts are compiled out, a second registration or a null
// argument is ignored.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    assert(listener && node && !listener->registered_);
    if (!listener || !node || listener->registered_) return;
    listener->retain();
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // A node that is not running yet starts its listener paused; resumeEventListenersForTarget()
    // lifts that.
    listener->paused_ = !node->isRunning();
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    assert(listener && !listener->registered_ && priority != 0);
    if (!listener || listener->registered_) return;
    listener->retain();
    listener->registered_ = true;
    listener->node_ = nullptr;
    // Priority 0 is kept for scene-graph listeners. Where the assert is compiled out, 0 becomes 1,
    // so the listener hears after them.
    listener->fixedPriority_ = priority == 0 ? 1 : priority;
    listener->paused_ = false;
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

// Removing an unregistered listener does nothing. During a delivery the claimers_ entry and its
// reference stay until the touch finishes; isLive() keeps the listener silent meanwhile.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    auto claimed = std::find(claimers_.begin(), claimers_.end(), listener);
    if (claimed != claimers_.end() && !dispatching_) {
        claimers_.erase(claimed);
        // Gives back the reference taken when the touch was claimed; the one in listeners_ still
        // keeps the object alive for the purge below.
        listener->release();
    }
    if (!dispatching_) purgeRemoved();
}

void EventDispatcher::removeEventListenersForTarget(const Node* node, bool recursive) {
    // Walks a copy, because removeEventListener() may erase from listeners_ at once.
    for (EventListener* l : std::vector<EventListener*>(listeners_))
        if (l->registered_ && l->node_ == node) removeEventListener(l);
    if (recursive)
        for (const Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeAllEventListeners() {
    for (EventListener* l : std::vector<EventListener*>(listeners_)) removeEventListener(l);
    // Inside a delivery the touch and its claimers are still in use, so they are left to
    // finishTouch().
    if (!dispatching_) {
        purgeRemoved();
        // Claimers removed during an earlier delivery are still held here, since
        // removeEventListener() skips listeners that are already unregistered.
        for (EventListenerTouchOneByOne* c : claimers_) c->release();
        claimers_.clear();
        if (touch_) touch_->release();
        touch_ = nullptr;
    }
}

void EventDispatcher::pauseEventListenersForTarget(const Node* node, bool recursive) {
    for (EventListener* l : listeners_)
        if (l->node_ == node) l->paused_ = true;
    if (recursive)
        for (const Node* child : node->getChildren()) pauseEventListenersForTarget(child, true);
}

void EventDispatcher::resumeEventListenersForTarget(const Node* node, bool recursive) {
    for (EventListener* l : listeners_)
        if (l->node_ == node) l->paused_ = false;
    if (recursive)
        for (const Node* child : node->getChildren()) resumeEventListenersForTarget(child, true);
}

// Removed listeners can linger in listeners_ until the purge, so the size of the vector would
// count too many.
int EventDispatcher::listenerCount() const {
    return static_cast<int>(
        std::count_if(listeners_.begin(), listeners_.end(), [](EventListener* l) { return l->registered_; }));
}

// Must not run while a delivery is walking its list, hence the dispatching_ test at the call
// sites.
void EventDispatcher::purgeRemoved() {
    std::vector<EventListener*> gone;
    std::erase_if(listeners_, [&](EventListener* l) {
        if (l->registered_) return false;
        gone.push_back(l);
        return true;
    });
    // Releases come after the erase is complete: dropping the last reference can destroy a
    // callback's captures, and code run by that must find listeners_ in a consistent state.
    for (EventListener* l : gone) {
        l->node_ = nullptr;
        l->release();
    }
}

bool EventDispatcher::isLive(const EventListener* l) const {
    return l->registered_ && l->enabled_ && !l->paused_;
}

// Returns a snapshot, so registrations made by a callback do not disturb the loop over it. Without
// a running scene it holds fixed-priority listeners alone.
std::vector<EventListener*> EventDispatcher::ordered(int kind) const {
    const Scene* scene = Director::getInstance()->getRunningScene();
    std::vector<EventListener*> before, after;
    std::vector<std::pair<std::vector<int>, EventListener*>> graph;
    for (EventListener* l : listeners_) {
        if (static_cast<int>(l->kind_) != kind || !isLive(l)) continue;
        if (l->node_) {
            if (!scene || !l->node_->isRunning()) continue;
            std::vector<int> key = drawOrderKey(l->node_, scene);
            if (!key.empty()) graph.emplace_back(std::move(key), l);
        } else if (l->fixedPriority_ < 0) {
            before.push_back(l);
        } else {
            after.push_back(l);
        }
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_
                                                      : a->order_ < b->order_;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);
    // Drawn last hears first; listeners of one node in the order they were added.
    std::sort(graph.begin(), graph.end(), [](const auto& a, const auto& b) {
        // Greater keys are drawn later and so come first: {2, 0}, then {1}, then {0, 0}.
        return a.first != b.first ? a.first > b.first : a.second->order_ < b.second->order_;
    });
    for (const auto& entry : graph) before.push_back(entry.second);
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

// A second finger is ignored until the first has ended or been cancelled. For touches enabled_ is
// tested here alone, so a touch that began before delivery was turned off still gets its moves and
// its end.
void EventDispatcher::touchBegan(int id, const Vec2& location) {
    if (!enabled_ || touch_) return;  // one touch at a time
    touch_ = Touch::create(id);
    touch_->retain();
    touch_->setTouchInfo(location, true);
    Event event(Event::Type::Touch);
    ++dispatching_;
    for (EventListener* l : ordered(static_cast<int>(EventListener::Kind::TouchOneByOne))) {
        // Tested again because an earlier callback may have removed, paused or disabled this
        // listener since the list was built.
        if (!isLive(l)) continue;
        auto* t = static_cast<EventListenerTouchOneByOne*>(l);
        if (!t->onTouchBegan) continue;
        event.setCurrentTarget(t->getNode());
        if (t->onTouchBegan(touch_, &event)) {
            // The claim holds a reference of its own, so the listener outlives its removal while
            // it is in claimers_.
            t->retain();
            claimers_.push_back(t);
            // Swallowing counts only together with a claim; a listener that returns false lets the
            // touch go on to the next.
            if (t->swallow_) break;
        }
        if (event.isStopped()) break;
    }
    --dispatching_;
    // A callback can deliver another event, so the nested call leaves the purge to the outermost
    // one.
    if (!dispatching_) purgeRemoved();
}

void EventDispatcher::touchMoved(int id, const Vec2& location) {
    if (!touch_ || touch_->getId() != id) return;
    touch_->setTouchInfo(location, false);
    Event event(Event::Type::Touch);
    ++dispatching_;
    // Walks a copy in claiming order, as a callback may change claimers_.
    for (EventListenerTouchOneByOne* t : std::vector<EventListenerTouchOneByOne*>(claimers_)) {
        if (!isLive(t) || !t->onTouchMoved) continue;
        event.setCurrentTarget(t->getNode());
        t->onTouchMoved(touch_, &event);
        if (event.isStopped()) break;
    }
    --dispatching_;
    if (!dispatching_) purgeRemoved();
}

// Ends the touch for its claimers: phase 0 calls onTouchEnded, any other value onTouchCancelled.
// The callers have checked that touch_ is set.
void EventDispatcher::finishTouch(int phase, const Vec2& location) {
    touch_->setTouchInfo(location, false);
    Event event(Event::Type::Touch);
    std::vector<EventListenerTouchOneByOne*> claimers;
    // The references move to the local list, leaving claimers_ empty for a touch that begins
    // inside a callback.
    claimers.swap(claimers_);
    Touch* touch = touch_;
    touch_ = nullptr;  // a listener may start the next touch from its end callback
    ++dispatching_;
    for (EventListenerTouchOneByOne* t : claimers) {
        if (event.isStopped()) break;
        if (!isLive(t)) continue;
        auto& cb = phase == 0 ? t->onTouchEnded : t->onTouchCancelled;
        if (!cb) continue;
        event.setCurrentTarget(t->getNode());
        cb(touch, &event);
    }
    --dispatching_;
    // Runs for the whole list, including claimers skipped above, so that each claim's reference is
    // given back once.
    for (EventListenerTouchOneByOne* t : claimers) t->release();
    touch->release();
    if (!dispatching_) purgeRemoved();
}

void EventDispatcher::touchEnded(int id, const Vec2& location) {
    if (!touch_ || touch_->getId() != id) return;
    finishTouch(0, location);
}

void EventDispatcher::touchCancelled(int id, const Vec2& location) {
    if (!touch_ || touch_->getId() != id) return;
    finishTouch(1, location);
}

void EventDispatcher::keyPressed(KeyCode key) { dispatchKey(key, true); }

void EventDispatcher::keyReleased(KeyCode key) { dispatchKey(key, false); }

// Keys have no claiming step: listeners hear a press and its release independently, until one
// stops the event.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!enabled_) return;
    Event event(Event::Type::Keyboard);
    ++dispatching_;
    for (EventListener* l : ordered(static_cast<int>(EventListener::Kind::Keyboard))) {
        if (!isLive(l)) continue;
        auto* k = static_cast<EventListenerKeyboard*>(l);
        auto& cb = pressed ? k->onKeyPressed : k->onKeyReleased;
        if (!cb) continue;
        event.setCurrentTarget(k->getNode());
        cb(key, &event);
        if (event.isStopped()) break;
    }
    --dispatching_;
    if (!dispatching_) purgeRemoved();
}

}  // namespace engine
