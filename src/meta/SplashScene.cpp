/*
 * Drives the loading bar with a repeating step and sets `loaded` with a separate one-shot timer.
 * updateLoad needs both a full bar and `loaded` before it replaces the scene.
 */
#include "meta/SplashScene.h"

#include "bridge/GGBridge.h"
#include "engine/Director.h"
#include "engine/Transition.h"
#include "engine/ui/LoadingBar.h"
#include "meta/DialogParts.h"
#include "meta/GameData.h"
#include "meta/StartScene.h"

namespace {

constexpr int kCreepPercent = 3;
constexpr int kLeapMin = 8, kLeapMax = 15;

}  // namespace

engine::Scene* SplashScene::createScene() { return DialogParts::sceneWith(create()); }

SplashScene* SplashScene::create() { return engine::createObject<SplashScene>(); }

bool SplashScene::init() {
    if (!Layer::init()) return false;
    engine::Node* root = DialogParts::loadScreen(this, kLayoutPath);
    loadingBar = dynamic_cast<engine::LoadingBar*>(DialogParts::find(root, "loadingbar"));
    if (loadingBar) loadingBar->setPercent(0);
    loaded = false;
    schedule([this](float dt) { updateLoad(dt); }, kStepSeconds, "load");
    // Due before the first bar step, so normally every step leaps: 7 to 13 steps fill the bar.
    scheduleOnce([this](float) { loadPlistFiles(); }, kLoadedAfterSeconds, "loaded");
    return true;
}

void SplashScene::loadPlistFiles() { loaded = true; }

void SplashScene::updateLoad(float /*dt*/) {
    if (leaving_) return;
    // A layout without a bar counts as full, so only `loaded` holds the splash back.
    int percent = loadingBar ? static_cast<int>(loadingBar->getPercent()) : 100;
    if (percent < 100) {
        percent += loaded ? std::uniform_int_distribution<int>(kLeapMin, kLeapMax)(random_) : kCreepPercent;
        if (loadingBar) loadingBar->setPercent(static_cast<float>(std::min(percent, 100)));
        // Leaving waits for the next step, so the full bar is seen for a moment.
        return;
    }
    if (!loaded) return;
    leaving_ = true;
    unschedule("load");
    // Level 30 itself does not ask for one; 31 does.
    if (GameData::getInstance()->getTopLevel() > kAdsFromTopLevel) AdsControl::delayFullAds(0, 0);
    if (engine::Scene* title = StartScene::createScene())
        engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, title));
}
