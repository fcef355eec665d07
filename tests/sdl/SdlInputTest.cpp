// SDL events as the game hears them: the mouse as the single touch in design
// points, the key codes, and focus and minimising as the background.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "SceneFixture.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/backend/sdl/SdlInput.h"

namespace {

using engine::KeyCode;
using engine::SdlInput;
using engine::Vec2;

// The window id is left to the tests that need one; the left button is the default because it is
// the one that makes touches.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// No held-button state is filled in, so a drag is recognised only if the input remembers the
// earlier press.
SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL marks the repeats of a held key with a nonzero repeat field on an ordinary key-down event.
SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL sends focus, minimise and restore under one event type and tells them apart by this second
// code.
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Feeds hand-made SDL events to an SdlInput and records what comes out at the far end: touches and
// keys through listeners on the scene, background changes through the two handlers. No window is
// opened by this class itself.
class SdlInputTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, since the listeners below are attached to its scene.
        SceneFixture::SetUp();
        auto* touch = engine::EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            // Each phase is logged as one letter with its place, so a test can check both the
            // order of the calls and the converted coordinates.
            log.push_back({'B', t->getLocation()});
            return true;
        };
        touch->onTouchMoved = [this](engine::Touch* t, engine::Event*) {
            log.push_back({'M', t->getLocation()});
        };
        touch->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
            log.push_back({'E', t->getLocation()});
        };
        touch->onTouchCancelled = [this](engine::Touch* t, engine::Event*) {
            log.push_back({'C', t->getLocation()});
        };
        scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene);
        auto* keys = engine::EventListenerKeyboard::create();
        // Presses and releases go to separate lists, so the tests see the order within each but
        // not between the two.
        keys->onKeyPressed = [this](KeyCode k, engine::Event*) { pressed.push_back(k); };
        keys->onKeyReleased = [this](KeyCode k, engine::Event*) { released.push_back(k); };
        scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    }
    void TearDown() override {
        // makeInput() changes the frame size of the shared director, so it is put back here for
        // the tests that follow.
        engine::Director::getInstance()->setFrameSize({1280.0f, 720.0f});
        SceneFixture::TearDown();
    }
    // A window of `units` screen units whose drawing surface has `pixels`.
    SdlInput makeInput(engine::Size units, engine::Size pixels) {
        // The handlers capture the fixture, not the local input, so they stay valid when the input
        // is returned; the input must not outlive the fixture.
        SdlInput input(SdlInput::Handlers{.enterBackground = [this] { ++backgrounds; },
                                          .enterForeground = [this] { ++foregrounds; }});
        // The director gets the size in pixels, while the input needs both sizes, because mouse
        // positions arrive in screen units.
        engine::Director::getInstance()->setFrameSize(pixels);
        input.setWindowMetrics(units, pixels);
        return input;
    }

    struct Entry {
        // B, M, E and C stand for began, moved, ended and cancelled.
        char phase;
        Vec2 at;
    };
    std::vector<Entry> log;
    std::vector<KeyCode> pressed, released;
    int backgrounds = 0, foregrounds = 0;
};

// Each axis is scaled on its own to 1280 by 720 and y is turned to point up. On the high-density
// display x is 480 / 960 * 1280 = 640 and y is 720 - 120 / 480 * 720 = 540. Dividing by the 1920
// pixels instead would give 320 for x.
TEST_F(SdlInputTest, LeftButtonDragIsOneTouchInDesignPoints) {
    struct Case {
        const char* name;
        engine::Size units, pixels;
        int x, y;
        Vec2 design;
    } cases[] = {
        {"window centre", {960, 480}, {960, 480}, 480, 240, {640, 360}},
        {"top-left corner", {960, 480}, {960, 480}, 0, 0, {0, 720}},
        {"design-sized window", {1280, 720}, {1280, 720}, 100, 700, {100, 20}},
        {"high-density display", {960, 480}, {1920, 960}, 480, 120, {640, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log belongs to the fixture, so the entries of the previous case have to go.
        log.clear();
        SdlInput input = makeInput(c.units, c.pixels);
        input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, c.x, c.y));
        // Ten units to the right are about 13.3 design points in a window 960 wide and 10 in one
        // 1280 wide, which is why the end is only checked to lie further right.
        input.handleEvent(mouseMotion(c.x + 10, c.y));
        input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, c.x + 10, c.y));
        // Stops the test here if entries are missing, since the checks below index into the log.
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log[0].phase, 'B');
        EXPECT_TRUE(log[0].at.fuzzyEquals(c.design, 0.01f)) << log[0].at.x << "," << log[0].at.y;
        EXPECT_EQ(log[1].phase, 'M');
        EXPECT_EQ(log[2].phase, 'E');
        EXPECT_GT(log[2].at.x, c.design.x);
    }
}

TEST_F(SdlInputTest, HoverAndOtherButtonsAreNotTouches) {
    SdlInput input = makeInput({1280, 720}, {1280, 720});
    input.handleEvent(mouseMotion(10, 10));
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT));
    // A left release with no left press before it. The right press must not have begun a touch
    // that this could end.
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 10, 10));
    EXPECT_TRUE(log.empty());
}

TEST_F(SdlInputTest, KeysMapToTheGamesKeyCodes) {
    // Escape and the back key share a code, and keys the game does not use give None. The digit
    // cases need Digit0 to Digit9 to be consecutive. Keypad 0 has its own case because SDL numbers
    // it after keypad 9, so an offset from keypad 1 does not reach it.
    struct Case {
        SDL_Keycode sym;
        KeyCode code;
    } cases[] = {{SDLK_ESCAPE, KeyCode::Escape},
                 {SDLK_AC_BACK, KeyCode::Escape},
                 {SDLK_BACKSPACE, KeyCode::Backspace},
                 {SDLK_F1, KeyCode::DevKeyA},
                 {SDLK_F2, KeyCode::DevKeyB},
                 {SDLK_RETURN, KeyCode::Enter},
                 {SDLK_SPACE, KeyCode::Space},
                 {SDLK_TAB, KeyCode::Tab},
                 {SDLK_a, KeyCode::None},
                 {SDLK_F3, KeyCode::None},
                 {SDLK_F10, KeyCode::DevMenu},
                 {SDLK_0, KeyCode::Digit0},
                 {SDLK_7, KeyCode(int(KeyCode::Digit0) + 7)},
                 {SDLK_9, KeyCode::Digit9},
                 {SDLK_KP_8, KeyCode(int(KeyCode::Digit0) + 8)},
                 {SDLK_KP_0, KeyCode::Digit0}};
    for (const Case& c : cases) EXPECT_EQ(SdlInput::keyCodeFor(c.sym), c.code) << SDL_GetKeyName(c.sym);
    // The table above compares names only and would still pass if the enum were renumbered; these
    // lines pin the numbers themselves.
    EXPECT_EQ(int(SdlInput::keyCodeFor(SDLK_ESCAPE)), 6);
    EXPECT_EQ(int(SdlInput::keyCodeFor(SDLK_BACKSPACE)), 7);
    EXPECT_EQ(int(SdlInput::keyCodeFor(SDLK_F1)), 76);
    EXPECT_EQ(int(SdlInput::keyCodeFor(SDLK_F2)), 77);
}

TEST_F(SdlInputTest, KeyEventsReachListenersWithoutAutoRepeat) {
    SdlInput input = makeInput({1280, 720}, {1280, 720});
    input.handleEvent(key(SDL_KEYDOWN, SDLK_ESCAPE));
    input.handleEvent(key(SDL_KEYDOWN, SDLK_ESCAPE, /*repeat=*/true));
    input.handleEvent(key(SDL_KEYUP, SDLK_ESCAPE));
    // A key that maps to None must not reach the listeners, so only the first Escape is left in
    // the pressed list.
    input.handleEvent(key(SDL_KEYDOWN, SDLK_q));
    // The release is delivered although no press of this key was seen.
    input.handleEvent(key(SDL_KEYUP, SDLK_F2));
    EXPECT_EQ(pressed, std::vector<KeyCode>{KeyCode::Escape});
    EXPECT_EQ(released, (std::vector<KeyCode>{KeyCode::Escape, KeyCode::DevKeyB}));
}

TEST_F(SdlInputTest, FocusLossAndMinimiseEnterTheBackgroundOnce) {
    SdlInput input = makeInput({1280, 720}, {1280, 720});
    input.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // Losing focus has already entered the background, so minimising on top of it must not call
    // the handler again.
    input.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(backgrounds, 1);
    EXPECT_TRUE(input.isInBackground());
    input.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));  // still minimised
    EXPECT_EQ(foregrounds, 0);
    // Only now are both reasons gone, focus back and the window restored, so the foreground
    // handler runs once.
    input.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(foregrounds, 1);
    EXPECT_FALSE(input.isInBackground());

    // The application-level events lead to the same two handlers, and a second round trip brings
    // each count to 2.
    SDL_Event away{};
    away.type = SDL_APP_DIDENTERBACKGROUND;
    input.handleEvent(away);
    SDL_Event back{};
    back.type = SDL_APP_DIDENTERFOREGROUND;
    input.handleEvent(back);
    EXPECT_EQ(backgrounds, 2);
    EXPECT_EQ(foregrounds, 2);
}

TEST_F(SdlInputTest, TouchHeldWhenTheWindowLosesFocusIsCancelled) {
    SdlInput input = makeInput({1280, 720}, {1280, 720});
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    input.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // The touch was already cancelled by the focus loss, so this late release must add no end: the
    // log holds B and C only.
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 100, 100));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].phase, 'C');
    // The dispatcher must have let go of the touch as well, not just the listener.
    EXPECT_FALSE(engine::Director::getInstance()->getEventDispatcher()->isTouchInProgress());
    // No new touch starts while in the background.
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(SdlInputTest, EventsOfOtherWindowsAreIgnored) {
    SdlInput input = makeInput({1280, 720}, {1280, 720});
    // From here the input belongs to window 7, and events that carry another id must not count.
    input.setWindowId(7);
    SDL_Event lost = windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    lost.window.windowID = 8;
    input.handleEvent(lost);
    SDL_Event press = mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    press.button.windowID = 8;
    input.handleEvent(press);
    EXPECT_EQ(backgrounds, 0);
    EXPECT_TRUE(log.empty());
    // The same event with the matching id does count, which shows that the id alone made the
    // difference.
    lost.window.windowID = 7;
    input.handleEvent(lost);
    EXPECT_EQ(backgrounds, 1);
}

TEST_F(SdlInputTest, ClosingTheWindowAsksToQuit) {
    SdlInput input = makeInput({1280, 720}, {1280, 720});
    EXPECT_FALSE(input.isQuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The event only raises a flag, which is read through isQuitRequested().
    input.handleEvent(quit);
    EXPECT_TRUE(input.isQuitRequested());
}

}  // namespace
