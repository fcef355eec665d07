/*
 * Runs a scene change as a scene of its own that holds both the leaving and the incoming scene.
 * onEnter() starts the incoming scene and the updates, update() turns elapsed time into a fraction
 * for progress(), and finish() hands over to the director. onExit() then completes the exit of the
 * old scene and the entry of the new one. The leaving scene must be set before onEnter(), and it
 * may be null.
 */
#include "engine/Transition.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace engine {

namespace {
constexpr double kTransitionEpsilon = 1e-6;
}

bool TransitionScene::initWithDuration(float seconds, Scene* inScene) {
    if (!inScene || !Scene::init()) return false;
    inScene_ = inScene;
    // A length of 0 is allowed: the first update() then finishes the transition.
    duration_ = seconds < 0.0f ? 0.0f : seconds;
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // Paired with onExit(), which turns input on again.
    getEventDispatcher()->setEnabled(false);
    if (outScene_) outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
    elapsed_ = 0.0;
    finished_ = false;
    // Sets the starting state before the first update; for a fade this hides the incoming scene.
    progress(0.0f);
    scheduleUpdate();
}

void TransitionScene::onExit() {
    Scene::onExit();
    getEventDispatcher()->setEnabled(true);
    if (outScene_) {
        outScene_->setVisible(true);  // a pushed-over scene shows again when popped back
        outScene_->onExit();
    }
    inScene_->setVisible(true);
    inScene_->onEnterTransitionDidFinish();
}

void TransitionScene::update(float dt) {
    elapsed_ += dt;
    // The zero test comes first and avoids the division. The tolerance ends the transition on time
    // when the summed steps fall just short of the duration.
    const float t = duration_ <= 0.0f || elapsed_ + kTransitionEpsilon >= duration_
                        ? 1.0f
                        : static_cast<float>(elapsed_ / duration_);
    progress(t);
    if (t >= 1.0f) finish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (outScene_ && cleanupOutScene_) outScene_->cleanup();
    // Drops the reference in either case; cleanupOutScene_ decides only whether the scene is
    // cleaned up first.
    outScene_ = nullptr;
}

void TransitionScene::finish() {
    if (finished_) return;
    finished_ = true;
    unscheduleUpdate();
    Director::getInstance()->replaceScene(inScene_.get());
}

// Drawn from back to front: leaving scene, incoming scene, then the transition's own children,
// such as the veil.
void TransitionScene::visit(Renderer* renderer, const VisitState& parent) {
    if (outScene_ && outScene_->isVisible()) outScene_->visit(renderer, parent);
    if (inScene_->isVisible()) inScene_->visit(renderer, parent);
    Scene::visit(renderer, parent);
}

TransitionFade* TransitionFade::create(float seconds, Scene* scene) {
    return create(seconds, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float seconds, Scene* scene, const Color3B& color) {
    return createObject<TransitionFade>(seconds, scene, color);
}

bool TransitionFade::init(float seconds, Scene* scene, const Color3B& color) {
    if (!initWithDuration(seconds, scene)) return false;
    veil_ = LayerColor::create(Color4B(color, 0));
    addChild(veil_, 1);
    return true;
}

void TransitionFade::progress(float t) {
    // First half: the veil covers the leaving scene; second half: it uncovers the new one.
    const bool firstHalf = t < 0.5f;
    if (outScene_) outScene_->setVisible(firstHalf);
    inScene_->setVisible(!firstHalf);
    // At t = 0.25 cover is 0.5 and the opacity 128; at 0.5 it is 255, so the scenes swap behind a
    // full veil; at 1 it is 0.
    const float cover = firstHalf ? t * 2.0f : (1.0f - t) * 2.0f;
    veil_->setOpacity(static_cast<uint8_t>(std::lround(cover * 255.0f)));
}

}  // namespace engine
