// Turns SDL's events into the engine's input and the application's life cycle.
//
//  - The left mouse button is the engine's single touch (id 0): press, drag and
//    release arrive as touchBegan / touchMoved / touchEnded in design points,
//    converted from window units to frame pixels and then by the director's
//    frame-to-design conversion. SDL reports the first finger of a touch screen
//    as that same mouse, so touch screens work through the same path.
//  - Keys: Escape (and a phone's back key) is key code 6, Backspace 7; the play
//    scene's two development keys are F1 (code 76: the level counts as won) and
//    F2 (code 77: no moves left). Tab, Enter and Space map to their codes too.
//    Auto-repeat presses are dropped.
//  - The window losing focus or being minimised (or the system sending the app
//    away) enters the background once; coming back enters the foreground. A
//    touch still held when the background begins is cancelled.
//  - Closing the window asks the program to quit.
//  - Events of other windows (SDL reports every window's) are ignored once the
//    window's id is set.
//
// Main thread only; the handlers run inside handleEvent.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/Event.h"
#include "engine/Types.h"

namespace engine {

class SdlInput {
public:
    struct Handlers {
        std::function<void()> enterBackground;
        std::function<void()> enterForeground;
        std::function<void()> resized;  // the window changed size
    };

    explicit SdlInput(Handlers handlers = {}) : handlers_(std::move(handlers)) {}

    // The window in screen units (mouse positions) and its drawing surface in
    // pixels (the director's frame size).
    void setWindowMetrics(const Size& windowUnits, const Size& pixels);

    // Only events of this window are taken (0: any window's).
    void setWindowId(uint32_t windowId) { windowId_ = windowId; }

    void handleEvent(const SDL_Event& event);

    bool isQuitRequested() const { return quit_; }
    bool isInBackground() const { return background_; }
    bool isTouchDown() const { return touchDown_; }

    // The engine's key code for an SDL key; KeyCode::None for keys the game does not use.
    static KeyCode keyCodeFor(SDL_Keycode key);

private:
    Vec2 toDesign(int x, int y) const;
    void updateBackground();

    bool isOtherWindow(uint32_t windowId) const {
        return windowId_ != 0 && windowId != 0 && windowId != windowId_;
    }

    Handlers handlers_;
    uint32_t windowId_ = 0;
    Size windowUnits_{960.0f, 480.0f};
    Size pixels_{960.0f, 480.0f};
    bool quit_ = false;
    bool touchDown_ = false;
    Vec2 lastTouch_;
    bool focused_ = true;  // until SDL says otherwise
    bool minimized_ = false;
    bool sentAway_ = false;  // the system put the app in the background
    bool background_ = false;
};

}  // namespace engine
