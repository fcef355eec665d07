/*
 * Records a won level, shows its result and pays its reward while closing. Control follows the
 * layout's timeline: onShow plays "start", its end leads to onOpened, which loops "normal" and
 * allows closing, and close plays "close" up to finishClosing. Two flags keep this in order:
 * closingStarted lets closing begin once and stops late opening steps, and paid lets the reward
 * through once. Where an animation is missing, the next step is called directly, so the same path
 * is walked without waiting.
 */
#include "meta/LevelCompleteDialog.h"

#include <random>
#include <string>

#include "bridge/GGBridge.h"
#include "engine/Label.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/Timeline.h"
#include "level/Level.h"
#include "meta/DialogParts.h"
#include "meta/GameData.h"
#include "support/Util.h"

namespace {

constexpr const char* kStart = "start";
constexpr const char* kNormal = "normal";
constexpr const char* kClose = "close";
// The interstitial waits 0.3 s plus up to another 0.3 s.
constexpr float kAdDelay = 0.3f;
// A random value of 0.5 gives 0.3 + 0.3 * 0.5 = 0.45 s.
constexpr float kAdDelaySpread = 0.3f;

// The platform's own generator: the ad's delay is no game rule, so it stays off
// pro::Math and the C library's sequence.
float platformRandom01() {
    static std::minstd_rand generator{std::random_device{}()};
    // The number of values the generator can give, so the quotient is below 1 as a double; the
    // narrowing to float can still round the topmost values to 1.
    const double span = double(std::minstd_rand::max() - std::minstd_rand::min()) + 1.0;
    return static_cast<float>(double(generator() - std::minstd_rand::min()) / span);
}

}  // namespace

LevelCompleteDialog* LevelCompleteDialog::create(Level* level) {
    return createLevelDialog<LevelCompleteDialog>(level);
}

bool LevelCompleteDialog::initWithLevel(Level* forLevel) {
    if (!forLevel || !initWithMask(true, engine::Color4B(0, 0, 0, kMaskAlpha))) return false;
    level = forLevel;
    // Locked until onOpened, so that a touch or the back key cannot cut "start" short.
    setCloseOnBack(false);
    setCloseOnTouch(false);

    GameData* data = GameData::getInstance();
    // Each dialog made records the win again, so make one per won level. The coins and the job
    // star are not part of this; payOut adds them, and the texts set below show the counts before
    // it.
    data->onLevelPass(level->getIndex(), level->score, level->getStar());

    engine::Timeline* loaded = nullptr;
    engine::Node* root = DialogParts::loadLayout(this, kLayoutPath, &loaded);
    // The member holds its own reference, because onShow, onOpened and close go on using the
    // timeline long after loading.
    timeline = loaded;
    if (timeline && root) {
        timeline->gotoFrameAndPause(0);
        root->runAction(timeline.get());
    }

    lblWallet = DialogParts::findLabel(DialogParts::find(root, "btn_coin"), "count");
    lblJobStar = DialogParts::findLabel(DialogParts::find(root, "btn_star"), "count");
    DialogParts::showWallet(lblWallet);
    DialogParts::setText(lblJobStar, pro::Util::getString(data->getJobStar()));
    DialogParts::setText(DialogParts::findLabel(root, "coin_count"), pro::Util::getString(level->bonusCoins));
    DialogParts::setText(DialogParts::findLabel(root, "lbl_score"),
                         "Score " + pro::Util::getCommaString(level->score, ","));
    showStars(root, level->getStar());
    return true;
}

void LevelCompleteDialog::showStars(engine::Node* root, int earned) {
    // The three slots are the stars of this play: an earned one shines and
    // sparkles, the others stay empty sockets.
    for (int i = 1; i <= kStarSlots; ++i) {
        engine::Node* slot = DialogParts::find(root, "coin" + std::to_string(i));
        // With 2 stars earned, "coin1" and "coin2" shine and "coin3" shows the empty socket.
        const bool shines = i <= earned;
        if (auto* sprite = dynamic_cast<engine::Sprite*>(slot))
            (void)sprite->setSpriteFrame(shines ? kStarFrame : kEmptyStarFrame);
        auto* par = dynamic_cast<engine::ParticleSystem*>(DialogParts::find(slot, "par"));
        if (!par) continue;
        par->setPositionType(engine::ParticleSystem::PositionType::Relative);
        par->setVisible(shines);
        if (!shines) par->stopSystem();
    }
}

void LevelCompleteDialog::onBeforeShow(engine::Node* /*parent*/) { setPosition(0.0f, 0.0f); }

void LevelCompleteDialog::onShow() {
    Popup::onShow();
    // Once closing has begun, playing "start" would replace "close" and its end callback might
    // never come.
    if (closingStarted) return;
    if (!timeline || !timeline->hasAnimation(kStart)) {
        onOpened();
        return;
    }
    timeline->setAnimationEndCallFunc(kStart, [this] { onOpened(); });
    timeline->play(kStart, false);
}

void LevelCompleteDialog::onOpened() {
    if (closingStarted) return;
    if (timeline && timeline->hasAnimation(kNormal)) timeline->play(kNormal, true);
    setCloseOnBack(true);
    setCloseOnTouch(true);
    const int number = level->getIndex();
    if (number >= kFirstAdLevel) {
        // Levels 4 to 15 ask for kind 0, levels from 16 on for kind 1.
        AdsControl::delayFullAds(kAdDelay + kAdDelaySpread * platformRandom01(),
                                 number > kSecondAdKindAfter ? 1 : 0);
    }
}

void LevelCompleteDialog::close(engine::FiniteTimeAction* /*action*/) {
    if (closingStarted) return;
    closingStarted = true;
    setCloseOnBack(false);
    setCloseOnTouch(false);
    // Without a parent the dialog is not on screen and nothing would carry "close" to its end, so
    // it finishes at once.
    if (!timeline || !timeline->hasAnimation(kClose) || !getParent()) {
        finishClosing();
        return;
    }
    timeline->setFrameEventCallFunc([this](const engine::FrameEvent& event) {
        if (event.name == kUpdateTextsEvent) payOut();
    });
    timeline->setAnimationEndCallFunc(kClose, [this] { finishClosing(); });
    timeline->play(kClose, false);
}

void LevelCompleteDialog::payOut() {
    if (paid) return;
    paid = true;
    GameData* data = GameData::getInstance();
    data->plusCoin(level->bonusCoins);
    DialogParts::showWallet(lblWallet);
    data->plusJobStar(1);
    DialogParts::setText(lblJobStar, pro::Util::getString(data->getJobStar()));
}

void LevelCompleteDialog::finishClosing() {
    // A layout whose "close" lacks the event still pays before the dialog goes.
    payOut();
    // Calls the base class by name: the dialog's own close would return at closingStarted and the
    // popup would stay.
    Popup::close(nullptr);
}
