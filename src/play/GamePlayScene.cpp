// The play scene: building it from its layout, keys, pause and the pause menu,
// leaving and restarting, the per-frame end of a level and what the play field
// asks of the screen. Boosters, the failure flow and the cheers are in
// GamePlaySceneFlow.cpp.
#include "play/GamePlayScene.h"

#include <cstdio>
#include <memory>

#include "bridge/GGBridge.h"
#include "candies/SpawnManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/Scene.h"
#include "engine/Timeline.h"
#include "engine/Transition.h"
#include "engine/ui/Button.h"
#include "level/GameState.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "play/MatchGameLayer.h"
#include "play/PlayDialogs.h"
#include "play/TutorialDialog.h"
#include "support/Localization.h"
#include "support/Popup.h"
#include "support/SoundManager.h"
#include "support/Util.h"

const engine::Vec2 gMatchCenterPos{640.0f, 360.0f};

namespace {

constexpr int kSoundButton = 2;
constexpr int kMusicMap = 0;
constexpr int kMusicPlay = 1;
// Analytics kinds of GGBridge::sendUMEvent.
constexpr int kEventStarted = 0;
constexpr int kEventWon = 1;
const engine::Color4B kBackColor(0, 107, 162, 255);
// The play field stands this far right of the board area's centre (points).
const engine::Vec2 kFieldOffset{70.0f, 0.0f};

// By default leaving pops back to the level map, which then shows what comes next.
void popToLevelMap(GamePlayScene* /*scene*/, bool /*won*/) {
    engine::Director::getInstance()->popScene();
    PlayDialogs::openGame()->showMapAfterPlay();
}

// A goals banner of the level; `closed` runs when it has gone (at once without one).
void showBanner(GamePlayScene* scene, pro::Popup* dialog, const std::function<void()>& closed) {
    if (!dialog) {
        if (closed) closed();
        return;
    }
    dialog->setOnCloseCallback([closed](int /*result*/) {
        if (closed) closed();
    });
    scene->showPopup(dialog);
}

}  // namespace

std::function<void(GamePlayScene*, bool)> GamePlayScene::_onLeave = popToLevelMap;

// ---------------------------------------------------------------- creation

engine::Scene* GamePlayScene::createScene() { return createScene(Level::getCurrent()); }

engine::Scene* GamePlayScene::createScene(Level* forLevel) {
    GamePlayScene* layer = create(forLevel);
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

GamePlayScene* GamePlayScene::create() { return create(Level::getCurrent()); }

GamePlayScene* GamePlayScene::create(Level* forLevel) {
    return engine::createObject<GamePlayScene>(forLevel);
}

GamePlayScene::~GamePlayScene() { onDestroy(); }

bool GamePlayScene::initWithLevel(Level* forLevel) {
    if (!forLevel || !ScaledLayer::init()) return false;
    GameState::_isPaused = true;
    levelManager = pro::LevelManager::getInstance();
    playerData = PlayerData::openSaved();
    dialogs = PlayDialogs::openGame();
    spawnManager = SpawnManager::getInstance();
    localization = pro::Localization::getInstance();
    pro::SoundManager::playBgMusic(kMusicPlay);

    level = forLevel;
    level->reset();

    keyListener_ = engine::Node::create();
    keyListener_->setName("key_listener");
    addChild(keyListener_, kZBackground);

    engine::Node* layout = engine::LayoutLoader::createNodeOrPlaceholder(kLayoutPath);
    buildChildren(layout);
    if (!matchLayer) return false;
    matchLayer->startLevel([this] { startGame(); });
    return true;
}

void GamePlayScene::addLayoutChild(engine::Node* layout, const char* name, pro::ScaleMode mode,
                                   pro::VerticalAnchor vertical, pro::HorizontalAnchor horizontal, int z) {
    engine::Node* node = layout ? pro::Util::getChildByName(layout, name) : nullptr;
    if (!node) return;
    const engine::Vec2 at = node->getPosition();
    node->retain();
    node->removeFromParentAndCleanup(false);
    addChildLayout(node, mode, at, vertical, horizontal, z);
    node->release();
}

void GamePlayScene::buildChildren(engine::Node* layout) {
    addChild(engine::LayerColor::create(kBackColor), kZBackground);
    addLayoutChild(layout, "back", pro::ScaleMode::None, pro::VerticalAnchor::None,
                   pro::HorizontalAnchor::None, kZBackground);

    // Looked up before it moves, so that its children are the layout's.
    leftBar_ = layout ? pro::Util::getChildByName(layout, "left_bar") : nullptr;
    addLayoutChild(layout, "left_bar", pro::ScaleMode::None, pro::VerticalAnchor::None,
                   pro::HorizontalAnchor::None, kZHud);
    (void)targetBar.initWithLevel(level, leftBar_);
    subscribeToLevel();

    engine::Node* settingNode = layout ? pro::Util::getChildByName(layout, "btn_setting") : nullptr;
    btnSetting_ = dynamic_cast<engine::Button*>(settingNode);
    if (btnSetting_) btnSetting_->addClickEventListener([this](engine::Ref*) { onSettingClick(); });
    addLayoutChild(layout, "btn_setting", pro::ScaleMode::Fill, pro::VerticalAnchor::Top,
                   pro::HorizontalAnchor::Left, kZHud);

    engine::Node* levelNode = layout ? pro::Util::getChildByName(layout, "lbl_level") : nullptr;
    if (auto* label = dynamic_cast<engine::Label*>(levelNode)) {
        char text[32];
        std::snprintf(text, sizeof text, "Level %d", level->getIndex());
        label->setString(text);
    }
    addLayoutChild(layout, "lbl_level", pro::ScaleMode::Fill, pro::VerticalAnchor::Bottom,
                   pro::HorizontalAnchor::Left, kZHud);

    initItemButton(leftBar_);

    matchLayer = MatchGameLayer::create(level, this);
    if (!matchLayer) return;
    addChildLayout(matchLayer, pro::ScaleMode::Fit, gMatchCenterPos + kFieldOffset, pro::VerticalAnchor::None,
                   pro::HorizontalAnchor::None, kZField);

    effectLayer = engine::Layer::create();
    effectLayer->setName("effect_layer");
    addChild(effectLayer, kZEffectLayer);

    engine::Timeline* effects = nullptr;
    engine::Node* effectsNode = engine::LayoutLoader::createNodeOrPlaceholder(kEffectsPath, &effects);
    if (effectsNode) addChild(effectsNode, kZBuiltinEffects);
    if (effectsNode && effects) {
        builtinEffects = effects;
        effectsNode->runAction(effects);
        if (effects->hasAnimation("normal"))
            effects->play("normal", false);
        else
            effects->gotoFrameAndPause(0);
    }

    GGBridge::sendUMEvent(level->getIndex(), kEventStarted);
}

void GamePlayScene::subscribeToLevel() {
    level->onTargetChanged = [this](int index, int remaining) {
        targetBar.updateTarget(index, remaining);
        showProgressEffect(level->getRemainingTargetPercent());
    };
    level->onRemainChanged = [this](int /*remaining*/) { targetBar.updateMoveTime(); };
    level->onScoreChanged = [this](int score) { targetBar.updateScore(score); };
}

void GamePlayScene::onEnterTransitionDidFinish() {
    ScaledLayer::onEnterTransitionDidFinish();
    if (keysAdded_ || !keyListener_) return;
    keysAdded_ = true;
    // On a child of its own, so that pausing the scene leaves the back key working.
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
        event->stopPropagation();
        onKeyReleased(key);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, keyListener_);
}

// ---------------------------------------------------------------- keys and pause

void GamePlayScene::onKeyReleased(engine::KeyCode key) {
    if (key == kKeyNoMovesLeft) {
        level->decRemainMove(level->remaining);
        return;
    }
    if (key == kKeyForceWin) {
        level->forcedSuccess = true;
        return;
    }
    if (!engine::isBackKey(key)) return;
    if (activeBooster == BoosterType::None) {
        if (GameState::_isPaused)
            resumeGame();
        else
            pauseGame(true);
        return;
    }
    // A booster waiting for its targets stays; only an immediate one is called off.
    if (boosterUseState == 1) cancelBooster();
}

void GamePlayScene::onSettingClick() {
    pro::SoundManager::playEffectSound(kSoundButton);
    auto pressed = [this] {
        if (!GameState::_isPaused) pauseGame(true);
    };
    if (btnSetting_)
        pro::Util::doButtonClick(btnSetting_, pressed);
    else
        pressed();
}

void GamePlayScene::pauseGame(bool showDialog) {
    GameState::_isPaused = true;
    pause();
    if (matchLayer) matchLayer->pause();
    pro::SoundManager::pauseBgMusic();
    if (showDialog) showPauseDlg();
}

void GamePlayScene::resumeGame() {
    GameState::_isPaused = false;
    resume();
    if (matchLayer) matchLayer->resume();
    pro::SoundManager::resumeBgMusic();
}

void GamePlayScene::showPauseDlg() {
    // The exit button opens the retry dialog before this dialog has finished
    // sliding out; the game must stay paused under it, not resume when the
    // settings close.
    auto quitting = std::make_shared<bool>(false);
    pro::Popup* dialog = dialogs->createPauseMenu([this, quitting] {
        *quitting = true;
        pro::SoundManager::playBgMusic(kMusicMap);
        if (!GameState::_isPaused) pauseGame(false);
        showRetryDlg(true);
    });
    if (!dialog) return;
    dialog->setOnCloseCallback([this, quitting](int /*result*/) {
        if (GameState::_isPaused && !*quitting) resumeGame();
    });
    showPopup(dialog);
}

void GamePlayScene::showRetryDlg(bool fromPauseMenu, const std::string& failedLine) {
    pro::Popup* dialog = dialogs->createRetry(level, failedLine, [this] { restartGame(); });
    if (!dialog) {
        if (fromPauseMenu) endGame();
        return;
    }
    dialog->setOnCloseCallback([this, fromPauseMenu](int result) {
        if (result == PlayDialogs::kResultRetry) return;
        if (fromPauseMenu)
            endGame();
        else
            GameState::_isPaused = false;  // the per-frame update sees the end and leaves
    });
    showPopup(dialog);
}

// ---------------------------------------------------------------- play states and leaving

void GamePlayScene::startGame() {
    playerData->plusEnergy(-1);
    GameState::_isPaused = false;
    GameState::_isEnded = false;
    GameState::_isBonusTime = false;
    if (!updating_) {
        updating_ = true;
        // Before the play field's loop: once the level has ended, the field must
        // not take another step before the scene has paused it.
        scheduleUpdateWithPriority(kUpdatePriority);
    }
}

void GamePlayScene::update(float /*dt*/) {
    if (!GameState::_isEnded || GameState::_isPaused || GameState::_isBonusTime || leaving_) return;
    if (!level->isSuccess()) {
        endGame();
        return;
    }
    showCompleteDlg();
}

void GamePlayScene::showCompleteDlg() {
    pauseGame(false);
    pro::Popup* dialog = dialogs->createComplete(level);
    GGBridge::sendUMEvent(level->getIndex(), kEventWon);
    if (!dialog) {
        playerData->plusEnergy(1);
        endGame();
        return;
    }
    dialog->setOnCloseCallback([this](int /*result*/) {
        playerData->plusEnergy(1);
        endGame();
    });
    showPopup(dialog);
}

void GamePlayScene::endGame() {
    if (leaving_) return;
    leaving_ = true;
    if (!GameState::_isPaused) pauseGame(false);
    // A board that could not go on is lost, even with goals met in its endless cascade.
    const bool stuck = matchLayer && !matchLayer->stuckReason.empty();
    onDestroy();
    const bool won = level && level->isSuccess() && !stuck;
    if (_onLeave) _onLeave(this, won);
}

void GamePlayScene::restartGame() {
    if (leaving_) return;
    leaving_ = true;
    if (!GameState::_isPaused) pauseGame(false);
    onDestroy();
    // A level handed in by a tool is played again as it is; otherwise the level
    // manager's current level.
    engine::Scene* next = level == Level::getCurrent() ? createScene() : createScene(level);
    if (!next) return;
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kRestartFadeSeconds, next));
}

void GamePlayScene::startNextLevel() {
    if (!level || level != Level::getCurrent() || level->getIndex() >= levelManager->getLevelCount()) {
        endGame();
        return;
    }
    if (!GameState::_isPaused) pauseGame(false);
    onDestroy();
    // The play field goes before the level it plays: the manager frees that level
    // when it moves on, and the field's boards still look at it.
    if (matchLayer) {
        matchLayer->removeFromParentAndCleanup(true);
        matchLayer = nullptr;
    }
    const bool advanced = levelManager->gotoNextLevel();
    level = Level::getCurrent();
    if (advanced && level)
        restartGame();
    else
        endGame();
}

void GamePlayScene::onDestroy() {
    // Once: a scene that plays the level again has subscribed anew by the time this
    // one is freed.
    if (destroyed_) return;
    destroyed_ = true;
    if (playerData) {
        const BoosterType type = itemButton.getType();
        if (type != BoosterType::None) playerData->setBoosterListener(type, nullptr);
    }
    if (level) {
        level->onTargetChanged = nullptr;
        level->onScoreChanged = nullptr;
        level->onRemainChanged = nullptr;
    }
}

// ---------------------------------------------------------------- what the play field asks of the screen

engine::Node* GamePlayScene::getTargetIconNode(int targetIndex) {
    if (targetIndex < 0 || targetIndex >= TargetBar::kGoalSlots) return nullptr;
    engine::Node* goal = targetBar.getTargetNode(targetIndex);
    return goal ? goal->getChildByName("icon") : nullptr;
}

engine::Node* GamePlayScene::getMovesNode() {
    return leftBar_ ? leftBar_->getChildByName("lbl_move") : nullptr;
}

// Bonus coins count where the first goal's icon stands in bonus time.
engine::Node* GamePlayScene::getCoinNode() { return getTargetIconNode(0); }

void GamePlayScene::showPopup(pro::Popup* popup) {
    if (popup) popup->show(this, kZDialogs);
}

void GamePlayScene::showLevelStartGoals(const std::function<void()>& closed) {
    showBanner(this, dialogs->createStartGoals(level), closed);
}

void GamePlayScene::showLevelEndGoals(const std::function<void()>& closed) {
    showBanner(this, dialogs->createEndGoals(level), closed);
}

void GamePlayScene::showTutorial(const TutorialInfo& tutorial, Board* board) {
    showPopup(TutorialDialog::create(&tutorial, board));
}

void GamePlayScene::closeTutorial() {
    if (TutorialManager::_curDlg) TutorialManager::_curDlg->close();
}

void GamePlayScene::onAddBonusCoin(int coins) {
    level->bonusCoins += coins;
    targetBar.updateBonusCoin();
}

void GamePlayScene::showBuiltinEffect(const std::string& name, bool loop, const std::function<void()>& done) {
    if (!builtinEffects || !builtinEffects->hasAnimation(name)) {
        if (done) done();
        return;
    }
    builtinEffects->setAnimationEndCallFunc(name, done);
    builtinEffects->play(name, loop);
}

void GamePlayScene::onStartBonusTime() { targetBar.onStartBonusTime(); }
