/*
 * Builds the title from its layout and leads on to the level map or the exit dialog. Two flags
 * guard what must happen once: keysAdded_ the back key's registration, leaving_ the change of
 * scene.
 */
#include "meta/StartScene.h"

#include <string>

#include "engine/Director.h"
#include "engine/Timeline.h"
#include "engine/Transition.h"
#include "engine/ui/Button.h"
#include "meta/DialogParts.h"
#include "meta/ExitGameDialog.h"
#include "meta/LevelSelectScene.h"
#include "support/SoundManager.h"
#include "support/Util.h"

engine::Scene* StartScene::createScene() { return DialogParts::sceneWith(create()); }

StartScene* StartScene::create() { return engine::createObject<StartScene>(); }

bool StartScene::init() {
    if (!ScaledLayer::init()) return false;
    engine::Node* root = DialogParts::loadScreen(this, kLayoutPath);
    // The background covers the screen whatever its shape.
    if (!root->getChildren().empty()) adjustNodeScale(root->getChildren().front(), pro::ScaleMode::Fill);
    // Either animation may be absent from the layout; one that is there loops from frame 0 and is
    // scaled to fit.
    for (int i = 1; i <= 2; ++i) {
        engine::Node* anim = root->getChildByName("startAnim" + std::to_string(i));
        if (!anim) continue;
        if (engine::Timeline* own = engine::Timeline::findOnNode(anim)) own->gotoFrameAndPlay(0, true);
        adjustNodeScale(anim, pro::ScaleMode::Fit);
    }
    btnPlay_ = DialogParts::findButton(root, "btn_play");
    DialogParts::onClick(btnPlay_, [this] { pro::Util::doButtonClick(btnPlay_, [this] { play(); }); });
    return true;
}

void StartScene::onEnterTransitionDidFinish() {
    ScaledLayer::onEnterTransitionDidFinish();
    // The callback can run again if the scene is re-entered; a second registration would handle
    // one key press twice.
    if (keysAdded_) return;
    keysAdded_ = true;
    DialogParts::onBackKey(this, [this] { showExitDlg(); });
}

void StartScene::play() {
    // The title is still there during the fade, so a further press must not start a second map.
    if (leaving_) return;
    pro::SoundManager::playEffectSound(DialogParts::kButtonSound);
    engine::Scene* map = LevelSelectScene::createScene();
    if (!map) return;
    // Set only once the map exists, so that after a failed creation the button can be pressed
    // again.
    leaving_ = true;
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kMapFadeSeconds, map));
}

void StartScene::showExitDlg() {
    if (DialogParts::find(this, ExitGameDialog::kName)) return;  // already asking
    if (ExitGameDialog* dialog = ExitGameDialog::create()) dialog->show(this, kExitDialogZOrder);
}
