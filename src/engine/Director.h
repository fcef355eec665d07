// Runs the game: the scene stack, the fixed 1/60 s step, the design area and the
// frame it is stretched to.
//
// Each mainLoop() call is one step of exactly 1/60 s whatever the wall clock
// says: host callbacks queued for the main thread run, then the scheduler (the
// action manager first, then per-frame updates, then timers), then a pending
// scene change, then drawing (when a renderer is set), and last the release pool
// is drained. Headless runs call mainLoop() as fast as they like.
#pragma once

#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

class Director {
public:
    static constexpr float kFrameStep = 1.0f / 60.0f;

    static Director* getInstance();

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    // ---- scenes; changes take effect at the end of the current step
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    Scene* getRunningScene() const { return running_.get(); }
    int getSceneStackSize() const { return static_cast<int>(stack_.size()); }
    bool isSceneChangePending() const { return static_cast<bool>(next_); }

    // ---- the loop
    void mainLoop();
    void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i) mainLoop();
    }
    float getAnimationInterval() const { return kFrameStep; }
    // Paused: the scheduler stands still (no actions, updates or timers); host
    // callbacks still run and the scene is still drawn.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // Ends the game: the scenes exit and the loop stops doing anything.
    void end();
    bool isEnded() const { return ended_; }
    uint64_t getTotalFrames() const { return frames_; }
    // Game time in seconds: frames times the fixed step.
    double getTotalTime() const { return double(frames_) * kFrameStep; }

    // ---- view
    void setDesignResolutionSize(const Size& size) { designSize_ = size; }
    // The design area every position is given in: 1280 x 720.
    Size getWinSize() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // The window or screen in pixels; the design area is stretched onto it exactly.
    void setFrameSize(const Size& pixels) { frameSize_ = pixels; }
    Size getFrameSize() const { return frameSize_; }
    float getFrameScaleX() const { return frameSize_.width / designSize_.width; }
    float getFrameScaleY() const { return frameSize_.height / designSize_.height; }
    // Pixels of the frame to design points.
    Vec2 convertFrameToDesign(const Vec2& pixel) const;

    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    void setClearColor(const Color4B& c) { clearColor_ = c; }
    // Draws the running scene now (the loop does this each step).
    void drawScene();

    // Nothing this director steps is ever drawn (the simulator): upkeep that only
    // feeds the picture may be left out (timeline tweens, particle motion, effects
    // shown and removed), while every action's duration, every event and every
    // callback stays as it is. Off until set; reset() turns it off again.
    void setNothingDrawn(bool on) { nothingDrawn_ = on; }
    bool isNothingDrawn() const { return nothingDrawn_; }

    // Drops every scene, action, schedule and listener and starts from frame 0
    // (tests, and a headless runner between games).
    void reset();

private:
    Director();
    void applyNextScene();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool cleanupOutgoing_ = false;
    bool paused_ = false;
    bool ended_ = false;
    bool nothingDrawn_ = false;
    uint64_t frames_ = 0;
    Size designSize_{1280.0f, 720.0f};
    Size frameSize_{1280.0f, 720.0f};
    Renderer* renderer_ = nullptr;
    Color4B clearColor_{0, 0, 0, 255};
};

}  // namespace engine
