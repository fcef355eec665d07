// A window onto content larger than itself: the level map's landscape, the
// chapter list. The player drags the content with one finger; when the finger
// lets go the content glides on, slowing down, and snaps back inside its limits
// when bouncing is on. Everything is stepped by the fixed frame step, so the same
// touches give the same scroll positions on every machine.
//
// Geometry, in the scroll view's node space: the view is the rectangle from
// (0, 0) to the view size; the content is the container node, whose lower-left
// corner sits at the content offset. setContentSize()/getContentSize() are the
// content's size (the container's), not the view's. Offsets run from
// minContainerOffset() (the content's right and top ends in view) to
// maxContainerOffset() (its left and bottom ends in view); content narrower than
// the view rests at its left edge, content lower than the view at its top edge.
// A fresh scroll view and a change of content size keep the top of the content in
// view (and the offset inside its limits).
//
// Ownership: the scroll view owns the container (a child of it). Children added to
// the scroll view go into the container, so they scroll; look them up on
// getContainer(). The delegate is not retained: clear it before it dies.
//
// Drawing clips the content to the view through the renderer's stencil calls.
// Touches: the scroll view claims a touch that begins inside the view (visible,
// running and touch-enabled) and swallows it. Widgets inside it (buttons) claim
// touches first; they forward them through the handleTouch* calls so that a drag
// that starts on a button still scrolls, and they give up their click once
// isDragging() says the finger has travelled.
#pragma once

#include <functional>

#include "engine/Easing.h"
#include "engine/EventListener.h"
#include "engine/Node.h"

namespace engine {

class ScrollView;

// Told about every change of the content offset: drags, gliding, animations and
// offsets set by code.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
};

enum class ScrollDirection { Horizontal, Vertical, Both };

class ScrollView : public Node {
public:
    // Seconds an animated setContentOffset takes.
    static constexpr float kAnimatedScrollSeconds = 0.15f;
    // Seconds the content takes to snap back inside its limits after an overshoot.
    static constexpr float kBounceBackSeconds = 0.2f;
    // Points the finger must travel before a touch counts as a drag.
    static constexpr float kDragThreshold = 8.0f;
    // Gliding speed kept per frame step after release.
    static constexpr float kDeceleration = 0.95f;
    // Gliding stops below this speed (points per frame step).
    static constexpr float kMinGlideSpeed = 0.5f;

    // A scroll view of the given view size around `container` (null: a new empty
    // node); the content size starts as the container's size.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }
    Node* getContainer() const { return container_; }

    // The content's size (the container's). Keeps the top of the content in view
    // and clamps the offset to the new limits; the delegate hears of any change.
    void setContentSize(const Size& size) override;

    // The container's position in the view.
    Vec2 getContentOffset() const;
    // Moves the content to `offset` (not clamped: code decides), at once or over
    // kAnimatedScrollSeconds with an ease-out. Stops any glide or animation.
    void setContentOffset(const Vec2& offset, bool animated = false);
    // Moves the content to `offset` over `seconds` along `easing` (0 seconds: at once).
    void setContentOffsetInDuration(const Vec2& offset, float seconds,
                                    EasingType easing = EasingType::QuadOut);
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // Stops gliding and animations where the content is now.
    void stopScrolling();
    // True while the content glides, animates or is dragged.
    bool isScrolling() const;

    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection getDirection() const { return direction_; }
    // Bounceable (the default): drags may pull the content past its limits (at
    // half speed) and it snaps back on release. Otherwise drags stop at the limits.
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }

    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }
    // Called after the delegate on every change of offset; an empty one is allowed.
    void setScrollCallback(std::function<void(ScrollView*)> callback) {
        scrollCallback_ = std::move(callback);
    }

    // ---- touches; the scroll view's own listener and child widgets call these.
    // Claims the touch when it begins inside the view; true when claimed (also
    // when the same touch is already being followed).
    bool handleTouchBegan(Touch* touch);
    void handleTouchMoved(Touch* touch);
    void handleTouchEnded(Touch* touch);
    void handleTouchCancelled(Touch* touch);
    // The touch being followed has travelled kDragThreshold or more.
    bool isDragging() const { return tracking_ && dragging_; }
    // The world point lies inside the view rectangle.
    bool isPointInView(const Vec2& worldPoint) const;

    // Children go into the container.
    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;
    // Removes the content's children (the container stays).
    void removeAllChildren(bool cleanup = true) override;

    void onExit() override;
    void update(float dt) override;
    void visit(Renderer* renderer, const VisitState& parent) override;

protected:
    ENGINE_ALLOW_CREATE;
    ScrollView() = default;
    bool init(const Size& viewSize, Node* container);

    // Moves the container and tells the delegate; nothing when the offset is unchanged.
    void applyOffset(const Vec2& offset);
    // The offset clamped into the limits.
    Vec2 clampOffset(const Vec2& offset) const;

private:
    void endTouch();
    void startAnimation(const Vec2& target, float seconds, EasingType easing);
    // Snaps back inside the limits when out of them.
    void relocate();
    void glide(float dt);
    bool isVisibleInScene() const;

    Node* container_ = nullptr;  // a child, retained as such
    Size viewSize_;
    ScrollDirection direction_ = ScrollDirection::Both;
    bool bounceable_ = true;
    bool touchEnabled_ = true;
    ScrollViewDelegate* delegate_ = nullptr;
    std::function<void(ScrollView*)> scrollCallback_;
    RefPtr<EventListenerTouchOneByOne> listener_;

    // the touch being followed
    bool tracking_ = false;
    bool dragging_ = false;
    RefPtr<Touch> touch_;
    Vec2 touchStart_;    // world
    Vec2 lastLocation_;  // world
    Vec2 frameDelta_;    // node-space points moved since the last frame step
    Vec2 velocity_;      // points per frame step

    bool gliding_ = false;
    bool animating_ = false;
    Vec2 animFrom_, animTo_;
    float animSeconds_ = 0.0f;
    double animElapsed_ = 0.0;
    EasingType animEasing_ = EasingType::Linear;
};

}  // namespace engine
