// The base of every dialog: a layer over the screen with a dimming mask that
// slides in, can close on the back key, on a touch anywhere or after a time,
// and reports how it was closed.
//
// Results: a dialog's own buttons set a result >= 0 (the retry button sets 1)
// before they close it; close() from code with no result set reports 0; the back
// key -2; a touch -3; the timer -4.
//
// Life: create, configure, then show(parent, z): the popup is added to the parent
// (which then owns it) and slides in; close() slides it out, removes it and calls
// the close callback with the result. The key and touch listeners are registered
// once the popup has fully entered the scene. While it is shown it swallows every
// touch (unless closeOnTouch or the pass-through rectangle lets a touch go on), so
// nothing below reacts. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/Event.h"
#include "engine/Scene.h"

namespace engine {
class FiniteTimeAction;
}

namespace pro {

class Popup : public engine::Layer {
public:
    static constexpr int kResultNone = -1;
    static constexpr int kResultClosed = 0;
    static constexpr int kResultBackKey = -2;
    static constexpr int kResultTouch = -3;
    static constexpr int kResultTimer = -4;
    // Drawing order of the mask, below everything the dialog adds.
    static constexpr int kMaskZOrder = -10000;
    // Seconds of the default slide in and out.
    static constexpr float kSlideTime = 0.15f;

    // A popup whose mask is built (black, alpha 120) but not shown.
    static Popup* create();
    static Popup* createWithMask(bool visible, const engine::Color4B& color);
    bool init() override;
    bool initWithMask(bool visible, const engine::Color4B& color);

    // Adds the popup to `parent` at `zOrder` and runs `action` (null: the default
    // show action, or none) followed by onShow().
    void show(engine::Node* parent, int zOrder, engine::FiniteTimeAction* action = nullptr);
    // Runs `action` (null: the default close action, or none), then resumes the
    // parent's listeners if they were paused, removes the popup and calls onClose().
    // A popup that is already closing ignores further calls.
    virtual void close(engine::FiniteTimeAction* action = nullptr);

    // ---- configuration
    void setCloseOnBack(bool on) { closeOnBack_ = on; }
    bool isCloseOnBack() const { return closeOnBack_; }
    void setCloseOnTouch(bool on) { closeOnTouch_ = on; }
    bool isCloseOnTouch() const { return closeOnTouch_; }
    // Closes by itself `seconds` after it has been shown (result -4); set before show().
    void setAutoClose(bool on, float seconds);
    bool isAutoClose() const { return autoClose_; }
    float getAutoCloseTime() const { return autoCloseTime_; }
    // Touches that begin inside `rect` (design points, screen space) go on to what
    // lies below; `onTouch` hears each of them first.
    void setPassRect(const engine::Rect& rect, std::function<void()> onTouch);
    void setPassRectEnabled(bool on) { passRectEnabled_ = on; }
    bool isPassRectEnabled() const { return passRectEnabled_; }
    // Pauses the parent's own input listeners while the popup is shown.
    void setPauseParent(bool on) { pauseParent_ = on; }
    bool isPauseParent() const { return pauseParent_; }
    void setOnShowCallback(std::function<void()> callback) { onShowCallback_ = std::move(callback); }
    void setOnCloseCallback(std::function<void(int)> callback) { onCloseCallback_ = std::move(callback); }

    int getResult() const { return result_; }
    void setResult(int result) { result_ = result; }
    bool isClosing() const { return closing_; }
    engine::LayerColor* getMask() const { return mask_; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;

    // Counts every popup entering or leaving a running scene (whole process): a
    // driver that looks for open dialogs looks again only when it has changed,
    // instead of walking the scene every frame.
    static uint64_t getSceneChanges() { return _sceneChanges; }

protected:
    ENGINE_ALLOW_CREATE;
    Popup() = default;

    // Before the popup is added: by default it waits above the screen at (0, screen height).
    virtual void onBeforeShow(engine::Node* parent);
    // By default a slide down by the screen height in 0.15 s with a bounce.
    virtual engine::FiniteTimeAction* getDefaultShowAction();
    // By default a slide up by the screen height in 0.15 s with a bounce.
    virtual engine::FiniteTimeAction* getDefaultCloseAction();
    // The show action has finished: starts the timer when asked for and calls the show callback.
    virtual void onShow();
    // The popup has been removed: a result still unset becomes 0; calls the close callback.
    virtual void onClose();

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);

    engine::LayerColor* mask_ = nullptr;  // a child; owned by the popup
    bool closeOnBack_ = false;
    bool closeOnTouch_ = false;
    bool autoClose_ = false;
    float autoCloseTime_ = 0.0f;  // seconds
    double elapsed_ = 0.0;        // seconds since shown, while the timer runs
    std::function<void()> onShowCallback_;
    std::function<void(int)> onCloseCallback_;
    bool passRectEnabled_ = false;
    engine::Rect passRect_;
    std::function<void()> onPassRectTouch_;
    bool pauseParent_ = false;
    int result_ = kResultNone;

private:
    void finishClose();

    engine::Node* pausedParent_ = nullptr;  // whose listeners we paused; it outlives us as our parent
    bool listenersAdded_ = false;
    bool closing_ = false;

    static uint64_t _sceneChanges;
};

}  // namespace pro
