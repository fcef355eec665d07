/*
 * Moves a container node behind a fixed view rectangle and reports each change of its position.
 * Touch handlers move the container directly and gather the distance per frame step; update()
 * turns that into a smoothed speed while the finger is down, and afterwards runs either an
 * animation or a glide. Drags, glides, animations and offsets from code all go through
 * applyOffset(), where the delegate and then the callback are told. Either of them may call back
 * into the view, so state is settled before that call. When a touch or glide ends outside the
 * limits, relocate() animates the content back.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Renderer.h"

namespace engine {

namespace {

// Extra damping per frame step while gliding past a limit.
constexpr float kOvershootDamping = 0.6f;
// Share of the finger's movement the content follows past a limit.
constexpr float kOvershootResistance = 0.5f;

bool movesX(ScrollDirection d) { return d != ScrollDirection::Vertical; }
bool movesY(ScrollDirection d) { return d != ScrollDirection::Horizontal; }

}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return createObject<ScrollView>(viewSize, container);
}

bool ScrollView::init(const Size& viewSize, Node* container) {
    if (!Node::init()) return false;
    if (!container) container = Node::create();
    // A container that already has a parent is refused, and create() has no view to give.
    if (!container || container->getParent()) return false;
    container_ = container;
    // With the anchor at the lower-left corner and respected, the container's position is the
    // content offset itself; the limit calculations rely on this.
    container_->setIgnoreAnchorPointForPosition(false);
    container_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // The base call is needed because this class's addChild() would put the container into itself.
    Node::addChild(container_, 0);
    viewSize_ = viewSize;
    // The content's size starts as the container's; the top of it in view.
    const Size contentSize = container_->getContentSize();
    Node::setContentSize(contentSize);
    container_->setPosition(
        clampOffset({0.0f, viewSize_.height - contentSize.height * container_->getScaleY()}));

    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return handleTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { handleTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { handleTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { handleTouchCancelled(t); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
    scheduleUpdate();
    return true;
}

// ---------------------------------------------------------------- geometry

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
    applyOffset(clampOffset(getContentOffset()));
}

void ScrollView::setContentSize(const Size& size) {
    const float oldHeight = container_ ? container_->getContentSize().height : 0.0f;
    Node::setContentSize(size);
    // Before init() has set the container, only the node's own size can change.
    if (!container_) return;
    container_->setContentSize(size);
    // Keep the top edge of the content where it was, then respect the new limits.
    Vec2 offset = getContentOffset();
    // The container grows upwards from its lower-left corner, so the offset drops by the growth.
    // In a view 200 high, going from 500 to 600 moves offset -300 to -400, and the top edge stays
    // at 200.
    offset.y -= (size.height - oldHeight) * container_->getScaleY();
    applyOffset(clampOffset(offset));
}

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

Vec2 ScrollView::minContainerOffset() const {
    const float w = container_->getContentSize().width * container_->getScaleX();
    // Limits use the scaled size. In a view 200 high, content of height 500 gives y limits -300
    // and 0; content of height 120 gives 80 for both, which pins it to the top.
    const float h = container_->getContentSize().height * container_->getScaleY();
    // Narrow content rests at the left edge, low content at the top edge.
    return {std::min(0.0f, viewSize_.width - w), viewSize_.height - h};
}

Vec2 ScrollView::maxContainerOffset() const {
    const float h = container_->getContentSize().height * container_->getScaleY();
    return {0.0f, std::max(0.0f, viewSize_.height - h)};
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    const Vec2 lo = minContainerOffset();
    const Vec2 hi = maxContainerOffset();
    // std::clamp needs lo <= hi; the min and max in the two limit methods guarantee it on both
    // axes.
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

void ScrollView::applyOffset(const Vec2& offset) {
    // Besides saving a notification, this ends the recursion when a callback sets the same offset
    // again.
    if (offset == container_->getPosition()) return;
    container_->setPosition(offset);
    // The delegate may set the offset again, or drop the last reference to us.
    RefPtr<ScrollView> keep(this);
    if (delegate_) delegate_->scrollViewDidScroll(this);
    if (scrollCallback_) scrollCallback_(this);
}

// ---------------------------------------------------------------- offsets from code

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimatedScrollSeconds, EasingType::QuadOut);
    } else {
        stopScrolling();
        applyOffset(offset);
    }
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds, EasingType easing) {
    stopScrolling();
    if (seconds <= 0.0f) {
        applyOffset(offset);
        return;
    }
    startAnimation(offset, seconds, easing);
}

void ScrollView::startAnimation(const Vec2& target, float seconds, EasingType easing) {
    gliding_ = false;
    animating_ = true;
    animFrom_ = getContentOffset();
    animTo_ = target;
    animSeconds_ = seconds;
    animElapsed_ = 0.0;
    animEasing_ = easing;
}

void ScrollView::stopScrolling() {
    gliding_ = false;
    animating_ = false;
    velocity_ = Vec2::ZERO;
}

bool ScrollView::isScrolling() const { return gliding_ || animating_ || isDragging(); }

void ScrollView::relocate() {
    const Vec2 target = clampOffset(getContentOffset());
    // Does nothing inside the limits, so callers need not check first.
    if (target != getContentOffset()) startAnimation(target, kBounceBackSeconds, EasingType::QuadOut);
}

// ---------------------------------------------------------------- children

void ScrollView::addChild(Node* child, int localZOrder) { container_->addChild(child, localZOrder); }

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Other code here uses container_ without a null check, so it must not be detached.
    if (!child || child == container_) return;  // the container stays for the view's life
    if (child->getParent() == container_) {
        container_->removeChild(child, cleanup);
    } else {
        Node::removeChild(child, cleanup);
    }
}

void ScrollView::removeAllChildren(bool cleanup) { container_->removeAllChildren(cleanup); }

// ---------------------------------------------------------------- touches

void ScrollView::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (!enabled) endTouch();
}

bool ScrollView::isVisibleInScene() const {
    if (!isRunning()) return false;
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool ScrollView::isPointInView(const Vec2& worldPoint) const {
    const Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(p);
}

bool ScrollView::handleTouchBegan(Touch* touch) {
    if (!touch) return false;
    // While one touch is followed, a second finger is refused.
    if (tracking_) return touch == touch_.get();  // the same touch, forwarded twice
    if (!touchEnabled_ || !isVisibleInScene() || !isPointInView(touch->getLocation())) return false;
    // Putting a finger down catches content that is still gliding or animating.
    stopScrolling();
    tracking_ = true;
    dragging_ = false;
    touch_ = touch;
    touchStart_ = touch->getLocation();
    lastLocation_ = touchStart_;
    frameDelta_ = Vec2::ZERO;
    return true;
}

void ScrollView::handleTouchMoved(Touch* touch) {
    if (!tracking_ || touch != touch_.get()) return;
    const Vec2 location = touch->getLocation();
    if (location == lastLocation_) return;  // the same move, forwarded twice
    // Measured from where the touch began, and it stays set if the finger returns. The content
    // follows from the first move; the threshold only decides when isDragging() turns true.
    if (!dragging_ && location.distance(touchStart_) >= kDragThreshold) dragging_ = true;

    // The finger's movement in the view's own units (scale and rotation respected).
    Vec2 delta = convertToNodeSpace(location) - convertToNodeSpace(lastLocation_);
    lastLocation_ = location;
    if (!movesX(direction_)) delta.x = 0.0f;
    if (!movesY(direction_)) delta.y = 0.0f;

    const Vec2 current = getContentOffset();
    Vec2 next = current + delta;
    if (bounceable_) {
        // Past a limit the content follows the finger at reduced speed.
        const Vec2 lo = minContainerOffset();
        const Vec2 hi = maxContainerOffset();
        // The test uses the full step. With an upper limit of 0, offset -2 and a move of 10 would
        // reach 8, so only half is applied and the content lands at 3.
        if (next.x < lo.x || next.x > hi.x) next.x = current.x + delta.x * kOvershootResistance;
        if (next.y < lo.y || next.y > hi.y) next.y = current.y + delta.y * kOvershootResistance;
    } else {
        const Vec2 clamped = clampOffset(next);
        // Only axes the user can drag are clamped, so an offset set by code on the other axis is
        // left alone.
        if (movesX(direction_)) next.x = clamped.x;
        if (movesY(direction_)) next.y = clamped.y;
    }
    // Sums the content's movement, not the finger's, so resistance and limits also reduce the
    // release speed. Several moves can fall within one frame step.
    frameDelta_ += next - current;
    applyOffset(next);
}

void ScrollView::handleTouchEnded(Touch* touch) {
    if (!tracking_ || touch != touch_.get()) return;
    // Moves since the last frame step still count towards the release speed.
    velocity_ = velocity_ * 0.5f + frameDelta_ * 0.5f;
    // Must follow the speed calculation, since it clears frameDelta_.
    endTouch();
    // A finger that rests before lifting causes no glide: each still step halves the speed, so 8
    // falls to 0.5 after four steps and to 0.25 on release.
    if (velocity_.length() >= kMinGlideSpeed) {
        gliding_ = true;
    } else {
        velocity_ = Vec2::ZERO;
        relocate();
    }
}

void ScrollView::handleTouchCancelled(Touch* touch) {
    if (!tracking_ || touch != touch_.get()) return;
    endTouch();
    velocity_ = Vec2::ZERO;
    relocate();
}

void ScrollView::endTouch() {
    tracking_ = false;
    dragging_ = false;
    touch_ = nullptr;
    frameDelta_ = Vec2::ZERO;
}

void ScrollView::onExit() {
    // Releases the touch, so a view that leaves the scene mid-drag does not refuse new touches
    // when it returns.
    endTouch();
    Node::onExit();
}

// ---------------------------------------------------------------- per frame

void ScrollView::update(float dt) {
    RefPtr<ScrollView> keep(this);  // the delegate may drop the last reference
    // Animations and glides wait while a finger is down.
    if (tracking_) {
        // Smoothed speed of the finger, for the glide after release.
        velocity_ = velocity_ * 0.5f + frameDelta_ * 0.5f;
        frameDelta_ = Vec2::ZERO;
        return;
    }
    if (animating_) {
        animElapsed_ += dt;
        const double seconds = animSeconds_;
        // The tolerance keeps rounding in the summed steps from costing one more frame.
        const float t = animElapsed_ + kActionTimeEpsilon >= seconds ? 1.0f : float(animElapsed_ / seconds);
        const float k = applyEasing(animEasing_, t);
        // Cleared before applyOffset(), so an animation started by a callback on the last step is
        // not switched off again.
        if (t >= 1.0f) animating_ = false;
        applyOffset(t >= 1.0f ? animTo_ : Vec2::lerp(animFrom_, animTo_, k));
        return;
    }
    if (gliding_) glide(dt);
}

void ScrollView::glide(float dt) {
    // Speeds are per fixed step; dt is that step, so the glide is the same everywhere.
    const float steps = dt / Director::kFrameStep;
    Vec2 next = getContentOffset() + velocity_ * steps;
    // The power makes two half steps slow the content as much as one whole step. A free glide from
    // speed 10 covers about 190 points in 59 steps.
    velocity_ *= std::pow(kDeceleration, steps);

    const Vec2 clamped = clampOffset(next);
    if (next.x != clamped.x) {
        if (bounceable_) {
            // Comes on top of the normal slowing, so speed past a limit keeps 0.6 * 0.95 = 0.57
            // per whole step.
            velocity_.x *= std::pow(kOvershootDamping, steps);
        } else {
            next.x = clamped.x;
            velocity_.x = 0.0f;
        }
    }
    if (next.y != clamped.y) {
        if (bounceable_) {
            velocity_.y *= std::pow(kOvershootDamping, steps);
        } else {
            next.y = clamped.y;
            velocity_.y = 0.0f;
        }
    }
    if (velocity_.length() < kMinGlideSpeed) {
        gliding_ = false;
        velocity_ = Vec2::ZERO;
    }
    applyOffset(next);
    // Runs after the move because the way back starts from the offset just applied.
    if (!gliding_) relocate();
}

// ---------------------------------------------------------------- drawing

void ScrollView::visit(Renderer* renderer, const VisitState& parent) {
    if (!isVisible()) return;
    if (!renderer) {
        Node::visit(renderer, parent);
        return;
    }
    // A solid quad over the view rectangle is the stencil.
    const AffineTransform world = childState(parent).transform;
    const Color4B solid = Color4B::WHITE;
    // The corners go through the node's own transform, so the clip turns and scales with the view.
    const Vertex quad[4] = {{world.apply({0, 0}), solid, {0, 1}},
                            {world.apply({viewSize_.width, 0}), solid, {1, 1}},
                            {world.apply({0, viewSize_.height}), solid, {0, 0}},
                            {world.apply({viewSize_.width, viewSize_.height}), solid, {1, 0}}};
    // The order matters: what is drawn before beginClippedContent() shapes the mask, and what
    // follows is clipped by it until endClip().
    renderer->beginStencil();
    renderer->drawQuad(nullptr, quad, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    renderer->beginClippedContent(1.0f, false);
    Node::visit(renderer, parent);
    renderer->endClip();
}

}  // namespace engine
