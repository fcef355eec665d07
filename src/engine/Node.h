// The scene-graph node: a transform, a colour and opacity, children, actions,
// schedules and input listeners.
//
// Ownership: a parent retains its children and releases them when they are
// removed. A node's actions and schedules run only while the node is part of the
// running scene (between onEnter and onExit); they pause with the node and are
// stopped by cleanup(), which removeChild does by default.
//
// Coordinates are design points with y growing upward. Rotation is in degrees,
// clockwise. Transforms are recomputed lazily behind a dirty flag.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

// What visit() hands down to children: the parent's world transform and the
// colour and opacity that cascade from it.
struct VisitState {
    AffineTransform transform;
    uint8_t opacity = 255;
    Color3B color = Color3B::WHITE;
};

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // ---- hierarchy
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    // Children in drawing order: ascending z, ties in order of arrival.
    const std::vector<Node*>& getChildren() const { return children_; }
    int getChildrenCount() const { return static_cast<int>(children_.size()); }
    Node* getChildByTag(int tag) const;
    // A direct child of that name, or null.
    Node* getChildByName(const std::string& name) const;
    Node* getParent() const { return parent_; }
    // The scene this node belongs to, or null.
    Scene* getScene() const;

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void reorderChild(Node* child, int localZOrder);

    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }
    Ref* getUserObject() const { return userObject_.get(); }
    void setUserObject(Ref* object) { userObject_ = object; }

    // ---- geometry
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }
    // Scenes and layers place their lower-left corner at their position whatever the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    // The x scale; callers that scale unevenly use getScaleX and getScaleY.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // ---- colour and opacity; both cascade to children unless switched off
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ---- transforms and space conversion
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // As above, measured from the anchor point instead of the lower-left corner.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // ---- life in the scene
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops every action and schedule of this node and its descendants.
    virtual void cleanup();

    // ---- actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // ---- schedules
    using ScheduleCallback = std::function<void(float)>;
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    // Calls the callback every `interval` seconds (0: every frame). A key already in
    // use by this node is replaced.
    void schedule(const ScheduleCallback& callback, float interval, const std::string& key);
    // `repeat` further calls after the first (kRepeatForever for no end), the first after `delay`.
    void schedule(const ScheduleCallback& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Pauses / resumes this node's actions, schedules and input listeners.
    virtual void pause();
    virtual void resume();

    // ---- drawing
    virtual void visit(Renderer* renderer, const VisitState& parent);
    // Draws this node alone with its world transform; plain nodes draw nothing.
    virtual void draw(Renderer* /*renderer*/, const VisitState& /*self*/) {}

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

protected:
    ENGINE_ALLOW_CREATE;
    Node();
    // The state this node draws with, given its parent's.
    VisitState childState(const VisitState& parent) const;
    void markTransformDirty() { transformDirty_ = true; }

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    std::string name_;
    int tag_ = kInvalidTag;
    int localZOrder_ = 0;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float rotation_ = 0.0f;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    bool ignoreAnchor_ = false;
    mutable bool transformDirty_ = true;
    mutable AffineTransform transform_;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::WHITE;
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = true;

    bool running_ = false;
    bool transitionFinished_ = false;

    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;
};

}  // namespace engine
