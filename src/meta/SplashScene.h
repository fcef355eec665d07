// The first screen: the land at morning with the game's name and a loading bar
// that fills in steps of 0.2 s, then a fade into the title. The bar creeps by 3 %
// until the resources are in (after 0.1 s: start-up has loaded them already),
// then leaps by 8 to 15 % a step from the splash's own generator, which never
// touches the game's; the splash never leaves before `loaded` is set, even with
// a full bar. Players past level 30 are shown an interstitial on the way out.
//
// The layer owns its layout (a child). Main thread only.
#pragma once

#include <random>

#include "engine/Scene.h"

namespace engine {
class LoadingBar;
}

class SplashScene : public engine::Layer {
public:
    static constexpr const char* kLayoutPath = "match/scene/SplashScene.csb";
    static constexpr float kStepSeconds = 0.2f;
    static constexpr float kLoadedAfterSeconds = 0.1f;
    static constexpr float kFadeSeconds = 0.3f;
    // Past this top level the way out asks for an interstitial.
    static constexpr int kAdsFromTopLevel = 30;

    // A scene holding a new splash.
    static engine::Scene* createScene();
    static SplashScene* create();
    bool init() override;

    // One step of the bar (every kStepSeconds); leaves for the title once the bar
    // is full and the resources are loaded.
    void updateLoad(float dt);
    // The resources are in memory.
    void loadPlistFiles();

    bool isLoaded() const { return loaded; }
    engine::LoadingBar* getLoadingBar() const { return loadingBar; }

protected:
    ENGINE_ALLOW_CREATE;
    SplashScene() = default;

private:
    engine::LoadingBar* loadingBar = nullptr;  // inside the layout; null when the layout lacks it
    bool loaded = false;
    bool leaving_ = false;
    std::minstd_rand random_{std::random_device{}()};
};
