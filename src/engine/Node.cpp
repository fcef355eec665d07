/*
 * Keeps a tree of nodes sorted by local z-order, works out their transforms, colours and
 * opacities, and carries entering, leaving and drawing down the tree. A child added to a running
 * node enters at once, and a detached one exits first. Schedules, actions and listeners live in
 * the Director's services, keyed by the node; onEnter resumes them and onExit pauses them.
 * Geometry setters only mark the cached transform dirty, and it is rebuilt when next asked for.
 * visit hands the accumulated state from parent to child and calls draw between the children
 * behind and those in front.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

namespace engine {

// The three services are looked up once and kept as plain pointers. The destructor still calls
// them, so they must outlive the node.
Node::Node()
    : scheduler_(Director::getInstance()->getScheduler()),
      actionManager_(Director::getInstance()->getActionManager()),
      eventDispatcher_(Director::getInstance()->getEventDispatcher()) {}

Node::~Node() {
    for (Node* child : children_) {
        // A child that someone else retains survives this node, so its parent pointer must be
        // cleared before the release.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // Actions retain their target, so none can be left; schedules and listeners may be.
    scheduler_->unscheduleAllForTarget(this);
    actionManager_->forgetTarget(this);
    eventDispatcher_->removeEventListenersForTarget(this);
}

Node* Node::create() { return createObject<Node>(); }

bool Node::init() { return true; }

// ---------------------------------------------------------------- hierarchy

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    assert(child && "addChild with null");
    assert(child->parent_ == nullptr && "child already has a parent");
    assert(child != this);
    // Where asserts are compiled out, this turns the same misuse into a call that does nothing.
    if (!child || child->parent_ || child == this) return;
    child->retain();
    child->parent_ = this;
    insertChild(child, localZOrder);
    child->markTransformDirty();
    // A child added to a running parent catches up with it: it enters now, and gets the transition
    // callback only if the parent has already had its own.
    if (running_) {
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, localZOrder);
}

// Relies on children_ being sorted and keeps it so; visit depends on that order. With orders 0, 0,
// 1 present, a new child of order 0 goes to index 2.
void Node::insertChild(Node* child, int localZOrder) {
    child->localZOrder_ = localZOrder;
    // After every child of the same order: ties keep the order of arrival.
    auto at = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                               [](int z, const Node* n) { return z < n->localZOrder_; });
    children_.insert(at, child);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

// Exit and cleanup run while the child is still linked to its parent. The release comes last,
// because it may destroy the child. Without cleanup, actions and schedules stay paused and go on
// when the child enters a tree again.
void Node::detachChild(Node* child, bool cleanup) {
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

// When no child has the tag, the lookup gives null, which removeChild ignores.
void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeChildByName(const std::string& name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

// Climbs to the root of the tree; the result is null when that root is not a Scene.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

// Takes the child out and inserts it again without exit, enter or a change of its reference count.
// It lands after its siblings of equal order, even when the order given is the one it had.
void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    children_.erase(it);
    insertChild(child, localZOrder);
}

// ---------------------------------------------------------------- geometry

void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
    transformDirty_ = true;
}

void Node::setScaleY(float sy) {
    scaleY_ = sy;
    transformDirty_ = true;
}

uint8_t Node::getDisplayedOpacity() const {
    unsigned value = opacity_;
    for (const Node* p = parent_; p; p = p->parent_) {
        // A parent that does not cascade also cuts off everything above it, which matches the full
        // opacity visit hands down in that case.
        if (!p->cascadeOpacity_) break;
        // Integer division rounds down: 128 under a parent of 128 gives 64.
        value = value * p->opacity_ / 255;
    }
    return static_cast<uint8_t>(value);
}

Color3B Node::getDisplayedColor() const {
    unsigned r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p; p = p->parent_) {
        if (!p->cascadeColor_) break;
        r = r * p->color_.r / 255;
        g = g * p->color_.g / 255;
        b = b * p->color_.b / 255;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        const float radians = rotation_ * 3.14159265358979f / 180.0f;
        const float cs = std::cos(radians);
        const float sn = std::sin(radians);
        AffineTransform t;
        // Positive angles turn clockwise with y up: at 90 degrees and scale 1, the point (1, 0)
        // goes to (0, -1).
        t.a = scaleX_ * cs;
        t.b = -scaleX_ * sn;
        t.c = scaleY_ * sn;
        t.d = scaleY_ * cs;
        Vec2 anchor = getAnchorPointInPoints();
        Vec2 origin = position_;
        // Adds what the next two lines subtract, so the node's own (0, 0) lands on position_
        // instead of the anchor.
        if (ignoreAnchor_) origin += Vec2{t.a * anchor.x + t.c * anchor.y, t.b * anchor.x + t.d * anchor.y};
        // Places the anchor on position_. Unrotated at scale 2, with the anchor at (50, 20) and
        // position (100, 100), the translation is (0, 60).
        t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
        t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // The order matters: the node's own transform applies first, then each ancestor's, going up to
    // the root.
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->getNodeToParentTransform());
    return t;
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

// The result is in the parent's space. For a rotated node it is the upright box around the turned
// rectangle, and children do not widen it.
Rect Node::getBoundingBox() const {
    return transformRect(Rect(0, 0, contentSize_.width, contentSize_.height), getNodeToParentTransform());
}

// ---------------------------------------------------------------- life in the scene

void Node::onEnter() {
    // Set before the walk, so a child added by a callback meanwhile is entered by addChild, since
    // the copy below does not hold it.
    running_ = true;
    // Children may be added or removed by a child's onEnter: walk a copy.
    const std::vector<Node*> kids = children_;
    for (Node* child : kids)
        if (child->parent_ == this && !child->running_) child->onEnter();
    // Starts what was scheduled or run before entering, which was registered as paused. It comes
    // after the children have entered.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    transitionFinished_ = true;
    const std::vector<Node*> kids = children_;
    for (Node* child : kids)
        if (child->parent_ == this && !child->transitionFinished_) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    const std::vector<Node*> kids = children_;
    for (Node* child : kids)
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // The node's own callbacks stop before its children leave, the reverse of onEnter.
    pause();
    running_ = false;
    transitionFinished_ = false;
    const std::vector<Node*> kids = children_;
    for (Node* child : kids)
        if (child->parent_ == this && child->running_) child->onExit();
}

// Drops actions and schedules for the whole subtree. Event listeners are not removed here; that
// happens in the destructor.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // Needed separately, because unscheduleAllCallbacks leaves the per-frame update in place.
    unscheduleUpdate();
    for (Node* child : children_) child->cleanup();
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
    assert(action);
    if (!action) return nullptr;
    // The last argument adds the action paused while the node is not running; onEnter later
    // resumes it.
    actionManager_->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actionManager_->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { actionManager_->removeAction(action); }

void Node::stopActionByTag(int tag) { actionManager_->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { actionManager_->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager_->getActionByTag(tag, this); }

int Node::getNumberOfRunningActions() const {
    return actionManager_->getNumberOfRunningActionsInTarget(this);
}

// ---------------------------------------------------------------- schedules

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback captures this without retaining it, so the entry must be gone before the node
    // is; the destructor sees to that.
    scheduler_->scheduleUpdate(
        this, priority, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() { scheduler_->unscheduleUpdate(this); }

void Node::schedule(const ScheduleCallback& callback, float interval, const std::string& key) {
    schedule(callback, interval, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(const ScheduleCallback& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler_->schedule(callback, this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key) {
    scheduler_->schedule(callback, this, 0.0f, 0, delay, !running_, key);
}

void Node::unschedule(const std::string& key) { scheduler_->unschedule(key, this); }

void Node::unscheduleAllCallbacks() { scheduler_->unscheduleAllForTarget(this, /*keepUpdate=*/true); }

bool Node::isScheduled(const std::string& key) const { return scheduler_->isScheduled(key, this); }

// Leaves running_ alone, so anything scheduled on a running node after this call is still
// registered as not paused.
void Node::pause() {
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
    eventDispatcher_->pauseEventListenersForTarget(this, false);
}

void Node::resume() {
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
    eventDispatcher_->resumeEventListenersForTarget(this, false);
}

// ---------------------------------------------------------------- drawing

VisitState Node::childState(const VisitState& parent) const {
    VisitState s;
    s.transform = getNodeToParentTransform().then(parent.transform);
    s.opacity = static_cast<uint8_t>(unsigned(opacity_) * parent.opacity / 255);
    s.color = {static_cast<uint8_t>(unsigned(color_.r) * parent.color.r / 255),
               static_cast<uint8_t>(unsigned(color_.g) * parent.color.g / 255),
               static_cast<uint8_t>(unsigned(color_.b) * parent.color.b / 255)};
    return s;
}

void Node::visit(Renderer* renderer, const VisitState& parent) {
    // Skips the whole subtree, not just this node's own drawing.
    if (!visible_) return;
    const VisitState self = childState(parent);
    VisitState handed = self;
    // 255 and white leave a product unchanged, so the children start afresh, while this node
    // itself is still drawn with what it inherited.
    if (!cascadeOpacity_) handed.opacity = 255;
    if (!cascadeColor_) handed.color = Color3B::WHITE;
    handed.transform = self.transform;
    size_t i = 0;
    // Children of negative order are drawn behind this node. The sorted list lets one index split
    // them from the rest, which are drawn over it.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, handed);
    draw(renderer, self);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, handed);
}

}  // namespace engine
