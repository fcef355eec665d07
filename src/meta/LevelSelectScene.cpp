/*
 * Runs the level map: its counters, its way into a level and back, the countdown to the next life
 * and the pin on the current level. GameData reports changes through listeners that createOverlay
 * installs, and these write the counters' texts. Choosing a level makes it current and opens its
 * start dialog, whose play listener leads to startLevel, which pushes the play scene on top of the
 * map. The map stays alive below it, so the play scene's dialogs can reach it through _instance,
 * refresh it and have it offer the next level.
 */
#include "meta/LevelSelectScene.h"

#include <algorithm>
#include <string>

#include "bridge/GGBridge.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/ActionsInterval.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "engine/ui/Button.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/BuyCoinDialog.h"
#include "meta/BuyEnergyDialog.h"
#include "meta/DialogParts.h"
#include "meta/GameData.h"
#include "meta/LevelStartDialog.h"
#include "meta/MapDialog.h"
#include "meta/RateDailog.h"
#include "meta/SettingsDialog.h"
#include "meta/StartScene.h"
#include "play/GamePlayScene.h"
#include "support/SoundManager.h"
#include "support/Util.h"

// The newest map, or null when there is none. Callbacks that may outlive a map go through this
// pointer and test it instead of capturing the map.
LevelSelectScene* LevelSelectScene::_instance = nullptr;

namespace {

constexpr int kMapMusic = 0;
constexpr int kOverlayZOrder = 2;
constexpr const char* kFullText = "FULL";

// Effect sound 2, the press animation, then `then`.
void pressWith(engine::Button* button, std::function<void()> then) {
    // The callbacks are captured by value because the click comes long after this function has
    // returned.
    DialogParts::onClick(button, [button, then = std::move(then)] { DialogParts::press(button, then); });
}

}  // namespace

engine::Scene* LevelSelectScene::createScene() { return DialogParts::sceneWith(create()); }

LevelSelectScene* LevelSelectScene::create() { return engine::createObject<LevelSelectScene>(); }

LevelSelectScene::LevelSelectScene() {
    pro::Localization::getInstance()->registerLocalized(this);
    // A new map can be built while an older one still exists, for instance during a scene change;
    // the pointer then moves to the new one at once.
    _instance = this;
}

LevelSelectScene::~LevelSelectScene() {
    pro::Localization::getInstance()->unregisterLocalized(this);
    if (scrollView) scrollView->setDelegate(nullptr);
    // Clearing the listeners here would silence the counters of the newer map, which has already
    // put its own in place.
    if (_instance != this) return;  // a newer map holds the listeners now
    // The listeners point into this map; the next screen assigns its own.
    GameData* data = GameData::getInstance();
    data->energyListener = nullptr;
    data->coinListener = nullptr;
    data->jobStarListener = nullptr;
    _instance = nullptr;
}

bool LevelSelectScene::init() {
    if (!Layer::init()) return false;
    levelManager = pro::LevelManager::getInstance();
    gameData = GameData::getInstance();
    pro::SoundManager::playBgMusic(kMapMusic);
    // Must come before the zero additions below: the counters' texts are written only by the
    // listeners set in here.
    createOverlay();
    if (!createWorld()) return false;
    gameData->plusEnergy(0);
    gameData->plusCoin(0);
    gameData->plusJobStar(0);
    onLanguageChanged();
    refresh(false);
    return true;
}

// ---------------------------------------------------------------- overlay

void LevelSelectScene::createOverlay() {
    engine::Node* overlay = engine::LayoutLoader::createNodeOrPlaceholder(kOverlayPath);
    addChild(overlay, kOverlayZOrder);

    engine::Node* heart = DialogParts::find(overlay, "btn_heart");
    for (const char* name : {"btn_heart", "btn_plus"}) {
        // The heart is itself the first button, while "btn_plus" is looked up inside it; both open
        // the same shop.
        engine::Button* opener = name == std::string("btn_heart") ? dynamic_cast<engine::Button*>(heart)
                                                                  : DialogParts::findButton(heart, name);
        DialogParts::onClick(opener, [this] { onPlusEnergy(); });
    }
    lblEnergyCount = DialogParts::findLabel(heart, "count");
    lblEnergyInfinite = DialogParts::find(heart, "infinite");
    lblEnergyTime = DialogParts::findLabel(heart, "time");
    DialogParts::setVisible(heart, false);  // lives never block play: the counter stays hidden
    // Unlimited energy swaps the number for the infinity sign and keeps the clock running. A
    // limited count shows its number and stops the clock only when full; below that the clock is
    // left as it is, running or not.
    gameData->energyListener = [this](int energy) {
        if (energy == GameData::kUnlimitedEnergy) {
            DialogParts::setVisible(lblEnergyCount, false);
            DialogParts::setVisible(lblEnergyInfinite, true);
            updateEnergyTime();
            counting_ = true;
            scheduleUpdate();
            return;
        }
        DialogParts::setVisible(lblEnergyCount, true);
        DialogParts::setText(lblEnergyCount, std::to_string(energy));
        DialogParts::setVisible(lblEnergyInfinite, false);
        if (energy > GameData::kMaxEnergy - 1) {
            counting_ = false;
            unscheduleUpdate();
            updateEnergyTime();
        }
    };

    auto* coin = dynamic_cast<engine::Button*>(DialogParts::find(overlay, "btn_coin"));
    // The life counter is hidden, so the coin button takes its place.
    if (coin && heart) coin->setPosition(heart->getPosition());
    DialogParts::onClick(coin, [this] { onPlusCoin(); });
    DialogParts::onClick(DialogParts::findButton(coin, "btn_plus"), [this] { onPlusCoin(); });
    lblCoin = DialogParts::findLabel(coin, "count");
    gameData->coinListener = [this](int coins) { DialogParts::setText(lblCoin, std::to_string(coins)); };

    lblJobStar = DialogParts::findLabel(DialogParts::find(overlay, "btn_star"), "count");
    gameData->jobStarListener = [this](int stars) {
        DialogParts::setText(lblJobStar, std::to_string(stars));
    };

    pressWith(DialogParts::findButton(overlay, "btn_setting"), [this] { showSettings(); });
    pressWith(DialogParts::findButton(overlay, "btn_map"), [this] { showMapDialog(); });
}

void LevelSelectScene::onPlusEnergy() {
    pro::SoundManager::playEffectSound(DialogParts::kButtonSound);
    if (BuyEnergyDialog* dialog = BuyEnergyDialog::create(this)) dialog->show(this, kDialogZOrder);
}

void LevelSelectScene::onPlusCoin() {
    pro::SoundManager::playEffectSound(DialogParts::kButtonSound);
    if (BuyCoinDialog* shop = BuyCoinDialog::create()) shop->show(this, kDialogZOrder);
}

void LevelSelectScene::showSettings() {
    SettingsDialog* settings = SettingsDialog::create();
    if (!settings) return;
    settings->setOnQuitListener([] {
        if (_instance) _instance->showExitDlg();
    });
    settings->show(this, kDialogZOrder);
}

void LevelSelectScene::showMapDialog() {
    if (MapDialog* chapters = MapDialog::create()) chapters->showFromRight(this, kDialogZOrder);
}

void LevelSelectScene::showExitDlg() {
    // A second request during the fade would replace the scene twice. The flag is set only once
    // the title scene exists, so a failed attempt can be repeated.
    if (leaving_) return;
    engine::Scene* title = StartScene::createScene();
    if (!title) return;
    leaving_ = true;
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kTitleFadeSeconds, title));
}

// ---------------------------------------------------------------- entering and the back key

void LevelSelectScene::onEnterTransitionDidFinish() {
    // Runs after the first entry and again on each return from a pushed scene, so the steps here
    // must bear repeating; keysAdded_ and levelPushed_ guard those that must not simply run again.
    Layer::onEnterTransitionDidFinish();
    updateEnergyTime();
    addKeyListener();
    const int count = levelManager->getLevelCount();
    // The top level can lie past the last one: with 30 levels and a top level of 31 the pin goes
    // to 30. It glides there only if some level is current; otherwise it is placed directly.
    moveHeaderTo(std::min(gameData->getTopLevel(), count), Level::getCurrent() != nullptr);
    // init has already started the map's music for the first entry; only coming back from play
    // needs it started again.
    if (levelPushed_) {
        levelPushed_ = false;
        pro::SoundManager::playBgMusic(kMapMusic);
    }
    showRatePrompt();
}

void LevelSelectScene::addKeyListener() {
    if (keysAdded_) return;
    keysAdded_ = true;
    DialogParts::onBackKey(this, [this] { showExitDlg(); });
}

void LevelSelectScene::showRatePrompt() {
    switch (gameData->getRatePrompt()) {
        case GameData::RatePrompt::RateDialog:
            if (RateDailog* rate = RateDailog::create()) {
                rate->show(this, kDialogZOrder);
                // Marked only after the dialog is really shown, so a failed create does not use up
                // the prompt.
                gameData->markRateDialogShown();
            }
            break;
        case GameData::RatePrompt::HostPopup:
            GGBridge::showPopWindow();
            break;
        case GameData::RatePrompt::None:
            break;
    }
}

// ---------------------------------------------------------------- levels

void LevelSelectScene::onSelectLevel(engine::Button* button) {
    if (button) onSelectLevelIndex(button->getTag());
}

void LevelSelectScene::onSelectLevelIndex(int n) {
    // Makes the level current before the dialog is built, since the dialog works on
    // Level::getCurrent(). A level that cannot be opened leaves the map as it is.
    if (!levelManager->setCurrentLevel(n)) {
        engine::logWarning("level %d cannot be opened", n);
        return;
    }
    Level* level = Level::getCurrent();
    LevelStartDialog* dialog = LevelStartDialog::create(level);
    // Without a start dialog the level starts right away, so a dialog that fails to build does not
    // bar the way into play.
    if (!dialog) {
        startLevel(n);
        return;
    }
    // The start items chosen for an earlier play are dropped when the dialog appears; the choices
    // made in it afterwards are the ones the board reads.
    dialog->setOnShowCallback([level] { level->clearItemFlags(); });
    dialog->setOnPlayListener([n] {
        if (_instance) _instance->startLevel(n);
    });
    dialog->show(this, kDialogZOrder);
}

void LevelSelectScene::startLevel(int n) {
    if (!levelManager->setCurrentLevel(n)) {
        engine::logWarning("level %d cannot be started", n);
        return;
    }
    // Each start begins a full countdown. It is set before updateEnergyTime, which passes the
    // value to energyTimeListener.
    energyCountdown = kEnergySeconds;
    updateEnergyTime();
    energyTickAccumulator = 0;
    counting_ = true;
    scheduleUpdate();
    gameData->setLastEnergyTime(engine::Clock::nowSeconds());
    engine::Scene* play = GamePlayScene::createScene();
    if (!play) {
        engine::logError("the play scene for level %d cannot be built", n);
        return;
    }
    engine::Director::getInstance()->pushScene(engine::TransitionFade::create(kPlayFadeSeconds, play));
    // Set only when a scene was really pushed; the early returns above leave the music alone on
    // the next entry.
    levelPushed_ = true;
}

void LevelSelectScene::showResultDlg() {
    Level* level = Level::getCurrent();
    if (!level || !level->isSuccess()) return;
    // When the manager has no next level to go to, the map simply stays. Otherwise, the new
    // current level's start dialog opens without a touch from the player.
    if (!levelManager->gotoNextLevel()) return;
    refresh(false);
    onSelectLevelIndex(Level::getCurrent()->number);
}

// ---------------------------------------------------------------- lives

void LevelSelectScene::update(float dt) {
    Layer::update(dt);
    energyTickAccumulator += dt;
    if (energyTickAccumulator < 1.0f) return;
    // Takes off one second instead of resetting, so the remainder counts: 0.7 s and 0.7 s make 1.4
    // s, which is one tick with 0.4 s left over. A long frame still gives one tick; the rest
    // follows in the next frames.
    energyTickAccumulator -= 1.0f;
    onTick();
}

void LevelSelectScene::onTick() {
    --energyCountdown;
    if (energyCountdown == 0) {
        // The clock stops before the life is added, because the energy listener may start it again
        // for unlimited energy and stopping afterwards would undo that.
        counting_ = false;
        unscheduleUpdate();
        gameData->plusEnergy(1);
        gameData->setLastEnergyTime(engine::Clock::nowSeconds());
    }
    updateEnergyTime();
}

void LevelSelectScene::updateEnergyTime() {
    // The label reads the same whatever the countdown says; the remaining seconds go only to
    // energyTimeListener.
    DialogParts::setText(lblEnergyTime, kFullText);
    if (energyTimeListener) energyTimeListener(energyCountdown);
}

// ---------------------------------------------------------------- the indicator

void LevelSelectScene::moveHeaderTo(int n, bool animated) {
    if (!indicator) return;
    const engine::Vec2 target = getPositionForLevel(n) + engine::Vec2(seg0Width, 38);
    // An earlier bob runs forever and would go on pulling the pin back to its old level.
    indicator->stopAllActions();
    // Rises 5 units in 0.8 s and sinks back in 0.8 s, so one round takes 1.6 s. Both ends are
    // fixed positions, so the pin does not drift. The target is copied because the animated case
    // calls this after the method has returned.
    const auto bob = [target] {
        return engine::RepeatForever::create(engine::Sequence::create(
            engine::EaseInOut::create(engine::MoveTo::create(0.8f, target + engine::Vec2(0, 5)), 2.0f),
            engine::EaseInOut::create(engine::MoveTo::create(0.8f, target), 2.0f)));
    };
    if (animated) {
        engine::Sprite* pin = indicator;
        indicator->runAction(
            engine::Sequence::create(engine::MoveTo::create(1.0f, target), engine::DelayTime::create(0.1f),
                                     engine::CallFunc::create([pin, bob] { pin->runAction(bob()); })));
    } else {
        indicator->setPosition(target);
        indicator->runAction(bob());
    }
}
