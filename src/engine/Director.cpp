/*
 * Keeps a stack of scenes and steps the game one fixed frame at a time. The scene calls edit
 * stack_ and record the wanted change in next_ and cleanupOutgoing_; applyNextScene(), reached
 * from mainLoop() after the scheduler has run, makes the swap, so those calls leave running_ alone
 * while updates execute. end() is the exception: it tears the scenes down at once and sets ended_,
 * which blocks mainLoop() until reset() clears it.
 */
#include "engine/Director.h"

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/MainThreadQueue.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Transition.h"

namespace engine {

Director* Director::getInstance() {
    static Director* instance = new Director();  // lives until exit; nodes reach it from destructors
    return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {
    ActionManager* am = actionManager_.get();
    // Actions advance only through this entry, so pausing the scheduler stops them too.
    scheduler_->scheduleUpdate(
        am, Scheduler::kSystemPriority, [am](float dt) { am->update(dt); }, false);
}

void Director::runWithScene(Scene* scene) {
    assert(scene && !running_ && stack_.empty());
    if (!scene) return;
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        pushScene(scene);
        return;
    }
    if (auto* t = dynamic_cast<TransitionScene*>(scene)) t->setCleanupOutScene(true);
    stack_.back() = scene;
    next_ = scene;
    cleanupOutgoing_ = true;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    // The scene underneath stays on the stack and may return, so the transition must not clean it
    // up.
    if (auto* t = dynamic_cast<TransitionScene*>(scene)) t->setCleanupOutScene(false);
    stack_.emplace_back(scene);
    next_ = scene;
    cleanupOutgoing_ = false;
}

void Director::popScene() {
    if (stack_.empty()) return;
    stack_.pop_back();
    if (stack_.empty()) {
        end();
        return;
    }
    next_ = stack_.back();
    cleanupOutgoing_ = true;
}

void Director::popToRootScene() {
    if (stack_.size() <= 1) return;
    // The scenes between the root and the top never come back: let them go.
    while (stack_.size() > 2) {
        // The local reference keeps the scene alive between erase() and cleanup(). With [root, A,
        // B, top], B goes first, then A, and popScene() finally removes top.
        RefPtr<Scene> s = stack_[stack_.size() - 2];
        stack_.erase(stack_.end() - 2);
        s->cleanup();
    }
    popScene();
}

void Director::applyNextScene() {
    const bool oldIsTransition = dynamic_cast<TransitionScene*>(running_.get()) != nullptr;
    const bool newIsTransition = dynamic_cast<TransitionScene*>(next_.get()) != nullptr;
    // A transition takes care of the scene it leaves.
    if (running_ && !newIsTransition) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        if (cleanupOutgoing_) running_->cleanup();
    }
    // This has to precede the assignment below, while running_ is still the scene being left.
    if (newIsTransition) static_cast<TransitionScene*>(next_.get())->setOutScene(running_.get());
    running_ = next_;
    // Cleared before onEnter(), so a scene change requested from there stays pending for the next
    // step.
    next_ = nullptr;
    // A finishing transition has already entered its scene.
    if (running_ && !oldIsTransition) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
}

void Director::mainLoop() {
    if (ended_) return;
    MainThreadQueue::getInstance()->drain();
    if (!paused_) scheduler_->update(kFrameStep);
    if (next_) applyNextScene();
    drawScene();
    ReleasePool::getInstance()->clear();
    ++frames_;
}

void Director::drawScene() {
    if (!renderer_) return;
    renderer_->beginFrame(clearColor_);
    if (running_) running_->visit(renderer_, VisitState{});
    renderer_->endFrame();
}

// When called in the middle of a step, the rest of that step still runs, but with no scene to
// visit.
void Director::end() {
    if (running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        running_->cleanup();
    }
    running_ = nullptr;
    next_ = nullptr;
    for (auto& s : stack_) s->cleanup();
    stack_.clear();
    ended_ = true;
}

// With a 2560 x 1440 frame both scales are 2, so pixel (640, 360) becomes (320, 720 - 180) = (320,
// 540).
Vec2 Director::convertFrameToDesign(const Vec2& pixel) const {
    // Frames count pixels from the top; the design area's y grows upward.
    return {pixel.x / getFrameScaleX(), designSize_.height - pixel.y / getFrameScaleY()};
}

void Director::reset() {
    end();
    ReleasePool::getInstance()->clear();
    eventDispatcher_->removeAllEventListeners();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    ActionManager* am = actionManager_.get();
    // unscheduleAll() also dropped the action manager's own entry, so it is registered again as in
    // the constructor.
    scheduler_->scheduleUpdate(
        am, Scheduler::kSystemPriority, [am](float dt) { am->update(dt); }, false);
    MainThreadQueue::getInstance()->drain();
    ReleasePool::getInstance()->clear();
    eventDispatcher_->setEnabled(true);
    scheduler_->setTimeScale(1.0f);
    paused_ = false;
    ended_ = false;
    nothingDrawn_ = false;
    frames_ = 0;
}

}  // namespace engine
