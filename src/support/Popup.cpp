#include "support/Popup.h"

#include <algorithm>

#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"

namespace pro {

namespace {

// Tags the show sequence so that a close can cut it short.
constexpr int kShowActionTag = 0x5048;  // "PH"
// Frame steps add up in floating point; a timer of 1 s must end on frame 60.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

Popup* Popup::create() { return engine::createObject<Popup>(); }

Popup* Popup::createWithMask(bool visible, const engine::Color4B& color) {
    auto* popup = new Popup();
    if (!popup->initWithMask(visible, color)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool Popup::init() { return initWithMask(false, engine::Color4B(0, 0, 0, 120)); }

bool Popup::initWithMask(bool visible, const engine::Color4B& color) {
    if (!Layer::init()) return false;
    mask_ = engine::LayerColor::create(color);
    if (!mask_) return false;
    // Centred and four times the screen, so that it still covers everything while
    // the popup slides.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    mask_->setIgnoreAnchorPointForPosition(false);
    mask_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    mask_->setPosition(win.width / 2.0f, win.height / 2.0f);
    mask_->setScale(4.0f);
    mask_->setVisible(visible);
    addChild(mask_, kMaskZOrder);
    return true;
}

void Popup::setAutoClose(bool on, float seconds) {
    autoClose_ = on;
    autoCloseTime_ = std::max(0.0f, seconds);
}

void Popup::setPassRect(const engine::Rect& rect, std::function<void()> onTouch) {
    passRect_ = rect;
    onPassRectTouch_ = std::move(onTouch);
    passRectEnabled_ = true;
}

// ---------------------------------------------------------------- showing

void Popup::show(engine::Node* parent, int zOrder, engine::FiniteTimeAction* action) {
    if (!parent || getParent()) return;  // shown already
    onBeforeShow(parent);
    if (!action) action = getDefaultShowAction();
    if (!action) action = engine::Show::create();
    if (pauseParent_) {
        getEventDispatcher()->pauseEventListenersForTarget(parent, false);
        pausedParent_ = parent;
    }
    parent->addChild(this, zOrder);
    engine::Action* sequence =
        engine::Sequence::create(action, engine::CallFunc::create([this] { onShow(); }));
    sequence->setTag(kShowActionTag);
    runAction(sequence);
}

void Popup::onBeforeShow(engine::Node* /*parent*/) {
    setPosition(0.0f, engine::Director::getInstance()->getWinSize().height);
}

engine::FiniteTimeAction* Popup::getDefaultShowAction() {
    const float h = engine::Director::getInstance()->getWinSize().height;
    return engine::EaseBounceIn::create(engine::MoveBy::create(kSlideTime, {0.0f, -h}));
}

engine::FiniteTimeAction* Popup::getDefaultCloseAction() {
    const float h = engine::Director::getInstance()->getWinSize().height;
    return engine::EaseBounceOut::create(engine::MoveBy::create(kSlideTime, {0.0f, h}));
}

void Popup::onShow() {
    if (autoClose_) {
        elapsed_ = 0.0;
        scheduleUpdate();
    }
    if (onShowCallback_) onShowCallback_();
}

uint64_t Popup::_sceneChanges = 0;

void Popup::onEnter() {
    Layer::onEnter();
    ++_sceneChanges;
}

void Popup::onExit() {
    ++_sceneChanges;
    Layer::onExit();
}

void Popup::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (listenersAdded_) return;
    listenersAdded_ = true;

    auto* touch = engine::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* e) { onKeyReleased(key, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

// ---------------------------------------------------------------- input and timer

bool Popup::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (closing_) return true;  // nothing below reacts while the popup slides away
    if (passRectEnabled_ && passRect_.containsPoint(touch->getLocation())) {
        if (onPassRectTouch_) onPassRectTouch_();
        return false;
    }
    if (closeOnTouch_) {
        result_ = kResultTouch;
        close();
        return false;
    }
    return true;
}

void Popup::onKeyReleased(engine::KeyCode key, engine::Event* event) {
    if (!engine::isBackKey(key)) return;
    // The back key never reaches what lies below a popup, even one it does not close.
    event->stopPropagation();
    if (closing_ || !closeOnBack_) return;
    result_ = kResultBackKey;
    close();
}

void Popup::update(float dt) {
    if (!autoClose_ || closing_) return;
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon < autoCloseTime_) return;
    elapsed_ = 0.0;
    unscheduleUpdate();
    result_ = kResultTimer;
    close();
}

// ---------------------------------------------------------------- closing

void Popup::close(engine::FiniteTimeAction* action) {
    if (closing_) return;
    closing_ = true;
    stopActionByTag(kShowActionTag);
    unscheduleUpdate();
    if (!getParent()) {
        // Never shown: there is nothing to animate or remove.
        onClose();
        return;
    }
    if (!action) action = getDefaultCloseAction();
    if (!action) action = engine::Hide::create();
    runAction(engine::Sequence::create(action, engine::CallFunc::create([this] { finishClose(); })));
}

void Popup::finishClose() {
    // The parent may hold the last reference: keep the popup until the frame ends
    // so that onClose and the close callback run on a live object.
    retain();
    engine::Node* parent = getParent();
    if (pausedParent_ && pausedParent_ == parent)
        getEventDispatcher()->resumeEventListenersForTarget(parent, false);
    pausedParent_ = nullptr;
    removeFromParentAndCleanup(true);
    onClose();
    autorelease();
}

void Popup::onClose() {
    if (result_ == kResultNone) result_ = kResultClosed;
    if (onCloseCallback_) onCloseCallback_(result_);
}

}  // namespace pro
