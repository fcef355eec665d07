#include "meta/LevelSelectScene.h"

#include <string>

#include "bridge/GGBridge.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Transition.h"
#include "engine/ui/Button.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/LevelStartDialog.h"
#include "meta/RateDailog.h"
#include "play/GamePlayScene.h"
#include "support/SoundManager.h"

LevelSelectScene* LevelSelectScene::_instance = nullptr;

namespace {

constexpr int kDialogZOrder = 3;
constexpr int kMapMusic = 0;
constexpr int kButtonSound = 2;
const engine::Color4B kBackground(36, 28, 74, 255);
const engine::Color4B kTitleColor(255, 226, 120, 255);
const engine::Color4B kTextColor(220, 220, 240, 255);
const engine::Color4B kButtonColor(230, 120, 60, 255);
const engine::Size kButtonSize(260.0f, 84.0f);

}  // namespace

engine::Scene* LevelSelectScene::createScene() {
    LevelSelectScene* map = create();
    if (!map) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(map);
    return scene;
}

LevelSelectScene* LevelSelectScene::create() { return engine::createObject<LevelSelectScene>(); }

LevelSelectScene::LevelSelectScene() { _instance = this; }

LevelSelectScene::~LevelSelectScene() {
    if (_instance == this) _instance = nullptr;
}

bool LevelSelectScene::init() {
    if (!Layer::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    addChild(engine::LayerColor::create(kBackground));

    engine::Label* title = engine::Label::createWithSystemFont("Glimmerby", "", 110);
    title->setPosition(win.width / 2, win.height * 0.68f);
    title->setTextColor(kTitleColor);
    addChild(title, 1);

    levelLabel_ = engine::Label::createWithSystemFont("", "", 48);
    levelLabel_->setPosition(win.width / 2, win.height * 0.46f);
    levelLabel_->setTextColor(kTextColor);
    addChild(levelLabel_, 1);

    // The play button: a coloured plate with its title; Enter or Space press it too.
    engine::Button* play = engine::Button::create("");
    play->setContentSize(kButtonSize);
    play->setPosition(win.width / 2, win.height * 0.26f);
    engine::LayerColor* plate =
        engine::LayerColor::create(kButtonColor, kButtonSize.width, kButtonSize.height);
    play->addChild(plate, -1);
    play->setTitleText("Play");
    play->setTitleFontSize(44);
    play->addClickEventListener([this](engine::Ref*) {
        pro::SoundManager::playEffectSound(kButtonSound);
        onSelectLevelIndex(getShownLevel());
    });
    addChild(play, 1);

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
        if (key == engine::KeyCode::Enter || key == engine::KeyCode::Space) {
            onSelectLevelIndex(getShownLevel());
            event->stopPropagation();
        } else if (engine::isBackKey(key)) {
            // There is no title scene to go back to yet: the back key leaves the game.
            event->stopPropagation();
            engine::Director::getInstance()->end();
        }
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    pro::SoundManager::playBgMusic(kMapMusic);
    refresh(false);
    return true;
}

void LevelSelectScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    GameData* data = GameData::getInstance();
    switch (data->getRatePrompt()) {
        case GameData::RatePrompt::RateDialog:
            if (RateDailog* rate = RateDailog::create()) {
                rate->show(this, kDialogZOrder);
                data->markRateDialogShown();
            }
            break;
        case GameData::RatePrompt::HostPopup:
            GGBridge::showPopWindow();
            break;
        case GameData::RatePrompt::None:
            break;
    }
}

int LevelSelectScene::getShownLevel() const {
    if (Level* level = Level::getCurrent()) return level->number;
    return GameData::getInstance()->getTopLevel();
}

void LevelSelectScene::refresh(bool /*animated*/) {
    if (!levelLabel_) return;
    const int count = pro::LevelManager::getInstance()->getLevelCount();
    levelLabel_->setString("Level " + std::to_string(getShownLevel()) + " of " + std::to_string(count));
}

void LevelSelectScene::showResultDlg() {
    Level* level = Level::getCurrent();
    if (!level || !level->isSuccess()) return;
    if (!pro::LevelManager::getInstance()->gotoNextLevel()) return;
    refresh(false);
    onSelectLevelIndex(getShownLevel());
}

void LevelSelectScene::onSelectLevelIndex(int number) {
    if (!pro::LevelManager::getInstance()->setCurrentLevel(number)) {
        engine::logWarning("level %d cannot be opened", number);
        return;
    }
    refresh(false);
    Level* level = Level::getCurrent();
    LevelStartDialog* dialog = LevelStartDialog::create(level);
    if (!dialog) {
        startLevel(number);
        return;
    }
    dialog->setOnShowCallback([level] { level->clearItemFlags(); });
    dialog->setOnPlayListener([number] {
        if (_instance) _instance->startLevel(number);
    });
    dialog->show(this, kDialogZOrder);
}

void LevelSelectScene::startLevel(int number) {
    if (!pro::LevelManager::getInstance()->setCurrentLevel(number)) {
        engine::logWarning("level %d cannot be started", number);
        return;
    }
    GameData::getInstance()->setLastEnergyTime(engine::Clock::nowSeconds());
    refresh(false);
    engine::Scene* play = GamePlayScene::createScene();
    if (!play) {
        engine::logError("the play scene for level %d cannot be built", number);
        return;
    }
    engine::Director::getInstance()->pushScene(engine::TransitionFade::create(kPlayFadeSeconds, play));
}
