// Scene transitions. A transition is a scene of its own that the director runs
// between the scene it leaves and the scene it brings in; when it ends it replaces
// itself with the incoming scene. Input is off while it runs.
#pragma once

#include "engine/Scene.h"

namespace engine {

class LayerColor;

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return inScene_.get(); }
    float getDuration() const { return duration_; }
    // Set by the director: a replaced scene is cleaned up when the transition ends,
    // a scene covered by a push is kept as it is.
    void setCleanupOutScene(bool on) { cleanupOutScene_ = on; }
    // Set by the director just before the transition enters: the scene it leaves.
    void setOutScene(Scene* scene) { outScene_ = scene; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer* renderer, const VisitState& parent) override;

protected:
    bool initWithDuration(float seconds, Scene* inScene);
    // Called once a frame with the fraction of the transition done, 0 to 1.
    virtual void progress(float /*t*/) {}
    void finish();

    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_ = 0.0f;
    double elapsed_ = 0.0;
    bool cleanupOutScene_ = true;
    bool finished_ = false;
};

// Fades the leaving scene out to a colour in the first half and the incoming
// scene in from it in the second.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float seconds, Scene* scene);
    static TransitionFade* create(float seconds, Scene* scene, const Color3B& color);
    bool init(float seconds, Scene* scene, const Color3B& color);

protected:
    ENGINE_ALLOW_CREATE;
    TransitionFade() = default;
    void progress(float t) override;

private:
    LayerColor* veil_ = nullptr;
};

}  // namespace engine
