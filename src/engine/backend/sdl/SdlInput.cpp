/*
 * Translates SDL events into touch and key calls on the director's dispatcher, and into quit and
 * background state for the application to read. handleEvent() first drops events of other windows,
 * then acts on the rest. Mouse positions pass through toDesign(), which depends on the sizes last
 * given to setWindowMetrics(). Window and app events only set flags; updateBackground() combines
 * these and calls the handlers when the result changes.
 */
#include "engine/backend/sdl/SdlInput.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace engine {

namespace {
constexpr int kMouseTouchId = 0;
}

KeyCode SdlInput::keyCodeFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_F1:
            return KeyCode::DevKeyA;
        case SDLK_F2:
            return KeyCode::DevKeyB;
        case SDLK_F10:
            return KeyCode::DevMenu;
        default:
            // Relies on the digit codes following one another from Digit0, as SDL's own do: SDLK_7
            // gives Digit0 + 7.
            if (key >= SDLK_0 && key <= SDLK_9) return KeyCode(int(KeyCode::Digit0) + (key - SDLK_0));
            if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
                return KeyCode(int(KeyCode::Digit0) + 1 + (key - SDLK_KP_1));
            // SDL numbers keypad 0 after keypad 9, so it cannot share the range above, where
            // keypad 3 gives Digit0 + 1 + 2.
            if (key == SDLK_KP_0) return KeyCode::Digit0;
            return KeyCode::None;
    }
}

// Has to be called again after a size change, or toDesign() goes on scaling by the old ratio.
void SdlInput::setWindowMetrics(const Size& windowUnits, const Size& pixels) {
    windowUnits_ = windowUnits;
    pixels_ = pixels;
}

Vec2 SdlInput::toDesign(int x, int y) const {
    // On a high-density display a 960-unit window may have 1920 pixels: the factor is 2 and mouse
    // x 100 becomes 200. A zero size falls back to 1 instead of dividing by zero.
    const float sx = windowUnits_.width > 0 ? pixels_.width / windowUnits_.width : 1.0f;
    const float sy = windowUnits_.height > 0 ? pixels_.height / windowUnits_.height : 1.0f;
    return Director::getInstance()->convertFrameToDesign({float(x) * sx, float(y) * sy});
}

void SdlInput::handleEvent(const SDL_Event& event) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // The window id sits in a different member for each event type, so this switch picks the right
    // one. Quit and app events carry none and pass straight through.
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (isOtherWindow(event.button.windowID)) return;
            break;
        case SDL_MOUSEMOTION:
            if (isOtherWindow(event.motion.windowID)) return;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (isOtherWindow(event.key.windowID)) return;
            break;
        case SDL_WINDOWEVENT:
            if (isOtherWindow(event.window.windowID)) return;
            break;
        default:
            break;
    }
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A second press while one is held is ignored, so each touchBegan is followed by one
            // end or cancel before the next.
            if (event.button.button != SDL_BUTTON_LEFT || touchDown_ || background_) break;
            touchDown_ = true;
            lastTouch_ = toDesign(event.button.x, event.button.y);
            dispatcher->touchBegan(kMouseTouchId, lastTouch_);
            break;
        case SDL_MOUSEMOTION:
            // Plain hovering is not a touch; motion counts only between press and release.
            if (!touchDown_) break;
            lastTouch_ = toDesign(event.motion.x, event.motion.y);
            dispatcher->touchMoved(kMouseTouchId, lastTouch_);
            break;
        case SDL_MOUSEBUTTONUP:
            // After updateBackground() has cancelled a touch, the button's later release stops
            // here and sends no touchEnded.
            if (event.button.button != SDL_BUTTON_LEFT || !touchDown_) break;
            touchDown_ = false;
            lastTouch_ = toDesign(event.button.x, event.button.y);
            dispatcher->touchEnded(kMouseTouchId, lastTouch_);
            break;
        case SDL_KEYDOWN: {
            const KeyCode code = keyCodeFor(event.key.keysym.sym);
            if (code != KeyCode::None && !event.key.repeat) dispatcher->keyPressed(code);
            break;
        }
        case SDL_KEYUP: {
            const KeyCode code = keyCodeFor(event.key.keysym.sym);
            if (code != KeyCode::None) dispatcher->keyReleased(code);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimized_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimized_ = false;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (handlers_.resized) handlers_.resized();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                default:
                    break;
            }
            // Runs after each window event that gets this far, even a resize; it returns at once
            // when nothing changed.
            updateBackground();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            // SDL sends both a "will" and a "did" event. Setting the same flag twice is harmless,
            // as the second finds no change.
            sentAway_ = true;
            updateBackground();
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            sentAway_ = false;
            updateBackground();
            break;
        default:
            break;
    }
}

void SdlInput::updateBackground() {
    // Any one reason is enough to be away, and all must clear to come back. Minimising may also
    // take the focus, but the second event finds background_ already true; on return, being
    // restored without focus is not enough.
    const bool away = !focused_ || minimized_ || sentAway_;
    if (away == background_) return;
    // Set before the calls below, so code they run already sees the new state from
    // isInBackground().
    background_ = away;
    if (away) {
        // The cancel goes out before enterBackground, which by default pauses the director. It
        // uses lastTouch_ because the event that led here carries no mouse position.
        if (touchDown_) {
            touchDown_ = false;
            Director::getInstance()->getEventDispatcher()->touchCancelled(kMouseTouchId, lastTouch_);
        }
        if (handlers_.enterBackground) handlers_.enterBackground();
    } else if (handlers_.enterForeground) {
        handlers_.enterForeground();
    }
}

}  // namespace engine
