/*
 * Runs the game inside a browser page. init() creates the WebGL context, renderer, fonts and
 * sound, then registers browser callbacks that receive the application as their user pointer. Each
 * animation frame adds the elapsed time to due_ and spends it in fixed director steps, drawing
 * only the last of them. Mouse and touch input share one active pointer and are converted from CSS
 * pixels to canvas pixels to design coordinates. Hiding the page pauses the game and cancels a
 * held touch, and showing it again restarts the clock.
 */
#include "engine/backend/web/WebApplication.h"

#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/FontRasterizer.h"
#include "engine/Log.h"
#include "engine/backend/sdl/GlesRenderer.h"
#include "engine/backend/web/StbFontRasterizer.h"
#include "engine/backend/web/WebAudio.h"

namespace engine {

namespace {

// The renderer looks its entry points up by name; in the browser they are
// linked, so the names map onto the WebGL bindings directly.
void* glEntryPoint(const char* name) {
    struct Entry {
        const char* name;
        void* fn;
    };
// Pairs each function's address with its own name as text, so the two cannot drift apart.
#define GLIMMERBY_GL(fn) \
    { #fn, reinterpret_cast < void*>(&fn) }
    // A GL function the renderer asks for by name needs an entry here; a name not listed yields
    // null.
    static const Entry entries[] = {
        GLIMMERBY_GL(glActiveTexture),
        GLIMMERBY_GL(glAttachShader),
        GLIMMERBY_GL(glBindAttribLocation),
        GLIMMERBY_GL(glBindBuffer),
        GLIMMERBY_GL(glBindTexture),
        GLIMMERBY_GL(glBlendFuncSeparate),
        GLIMMERBY_GL(glBufferData),
        GLIMMERBY_GL(glClear),
        GLIMMERBY_GL(glClearColor),
        GLIMMERBY_GL(glClearStencil),
        GLIMMERBY_GL(glColorMask),
        GLIMMERBY_GL(glCompileShader),
        GLIMMERBY_GL(glCreateProgram),
        GLIMMERBY_GL(glCreateShader),
        GLIMMERBY_GL(glDeleteBuffers),
        GLIMMERBY_GL(glDeleteProgram),
        GLIMMERBY_GL(glDeleteShader),
        GLIMMERBY_GL(glDeleteTextures),
        GLIMMERBY_GL(glDisable),
        GLIMMERBY_GL(glDrawArrays),
        GLIMMERBY_GL(glEnable),
        GLIMMERBY_GL(glEnableVertexAttribArray),
        GLIMMERBY_GL(glFinish),
        GLIMMERBY_GL(glGenBuffers),
        GLIMMERBY_GL(glGenTextures),
        GLIMMERBY_GL(glGetError),
        GLIMMERBY_GL(glGetIntegerv),
        GLIMMERBY_GL(glGetProgramInfoLog),
        GLIMMERBY_GL(glGetProgramiv),
        GLIMMERBY_GL(glGetShaderInfoLog),
        GLIMMERBY_GL(glGetShaderiv),
        GLIMMERBY_GL(glGetString),
        GLIMMERBY_GL(glGetUniformLocation),
        GLIMMERBY_GL(glLinkProgram),
        GLIMMERBY_GL(glPixelStorei),
        GLIMMERBY_GL(glReadPixels),
        GLIMMERBY_GL(glShaderSource),
        GLIMMERBY_GL(glStencilFunc),
        GLIMMERBY_GL(glStencilMask),
        GLIMMERBY_GL(glStencilOp),
        GLIMMERBY_GL(glTexImage2D),
        GLIMMERBY_GL(glTexParameteri),
        GLIMMERBY_GL(glTexSubImage2D),
        GLIMMERBY_GL(glUniform1f),
        GLIMMERBY_GL(glUniform1i),
        GLIMMERBY_GL(glUniform2f),
        GLIMMERBY_GL(glUseProgram),
        GLIMMERBY_GL(glVertexAttribPointer),
        GLIMMERBY_GL(glViewport),
    };
#undef GLIMMERBY_GL
    for (const Entry& e : entries)
        if (std::strcmp(e.name, name) == 0) return e.fn;
    return nullptr;
}

// The pointer is the `this` handed over when init() and run() register their callbacks, so the
// cast holds for those alone.
WebApplication* app(void* userData) { return static_cast<WebApplication*>(userData); }

// A false result ends the browser's animation loop, which happens once the director has ended.
EM_BOOL onFrame(double nowMs, void* userData) {
    return app(userData)->animationFrame(nowMs) ? EM_TRUE : EM_FALSE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* userData) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event also lists fingers that did not change. Without this test a second finger
        // lifting would end the first one's touch as well.
        if (!t.isChanged) continue;
        // The browser may number its first finger 0, so adding one maps it to 1 and keeps it
        // distinct from the mouse.
        const int id = int(t.identifier) + 1;  // 0 is the mouse
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                app(userData)->pointerDown(id, double(t.targetX), double(t.targetY));
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                app(userData)->pointerMove(id, double(t.targetX), double(t.targetY));
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                app(userData)->pointerUp(id, double(t.targetX), double(t.targetY), false);
                break;
            // Of the four touch events registered, only touchcancel arrives here.
            default:
                app(userData)->pointerUp(id, double(t.targetX), double(t.targetY), true);
                break;
        }
    }
    return EM_TRUE;  // no page scroll, zoom or emulated mouse events under a finger
}

// Moves are passed on even with no button held; pointerMove() drops them because the mouse is then
// not the active pointer. Leaving the canvas unpressed is dropped by pointerUp() in the same way.
EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* userData) {
    constexpr int kMouse = 0;
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button == 0) app(userData)->pointerDown(kMouse, double(e->targetX), double(e->targetY));
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            app(userData)->pointerMove(kMouse, double(e->targetX), double(e->targetY));
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button == 0)
                app(userData)->pointerUp(kMouse, double(e->targetX), double(e->targetY), false);
            break;
        default:  // left the canvas with the button held: the touch ends where it left
            app(userData)->pointerUp(kMouse, double(e->targetX), double(e->targetY), false);
            break;
    }
    return EM_TRUE;
}

// Compares with the names the browser gives in a keyboard event's `key`, where the space bar is a
// single space character.
KeyCode keyCodeFor(const char* key) {
    if (std::strcmp(key, "Escape") == 0) return KeyCode::Escape;
    if (std::strcmp(key, "Backspace") == 0) return KeyCode::Backspace;
    if (std::strcmp(key, "Enter") == 0) return KeyCode::Enter;
    if (std::strcmp(key, " ") == 0) return KeyCode::Space;
    if (std::strcmp(key, "Tab") == 0) return KeyCode::Tab;
    return KeyCode::None;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* /*userData*/) {
    const KeyCode code = keyCodeFor(e->key);
    if (code == KeyCode::None) return EM_FALSE;  // the browser keeps its own keys
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        // A held key repeats its keydown event; only the first reaches the game, but repeats are
        // still consumed so the browser does not act on them.
        if (!e->repeat) dispatcher->keyPressed(code);
    } else {
        dispatcher->keyReleased(code);
    }
    return EM_TRUE;  // Backspace does not go back in the page's history
}

EM_BOOL onVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* e, void* userData) {
    app(userData)->visibilityChanged(e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

std::unique_ptr<WebApplication> WebApplication::create(const WebApplicationDef& def) {
    std::unique_ptr<WebApplication> application(new WebApplication());
    if (!application->init(def)) return nullptr;
    return application;
}

// Order matters: the context must be current before the renderer is created, and the renderer must
// exist before syncCanvasSize() sets its viewport. Both early failures come before any callback is
// registered, so the browser holds no pointer to an application that create() then destroys.
bool WebApplication::init(const WebApplicationDef& def) {
    def_ = def;
    // Taken from the member copy, not from `def`, so that init() and later size checks use the
    // same selector.
    const char* canvas = def_.canvas.c_str();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    // Makes the canvas opaque, so alpha left in the drawing does not let the page show through.
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_TRUE;  // clipping nodes draw their shapes into it
    attrs.antialias = EM_FALSE;
    // WebGL 1 is the version that corresponds to OpenGL ES 2.
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    context_ = int(emscripten_webgl_create_context(canvas, &attrs));
    // Emscripten reports failure as zero or a negative code; the destructor likewise destroys only
    // a positive handle.
    if (context_ <= 0) {
        logError("the browser gives no WebGL context for %s (error %d)", canvas, context_);
        return false;
    }
    emscripten_webgl_make_context_current(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_));
    renderer_ = GlesRenderer::create(&glEntryPoint);
    if (!renderer_) return false;
    syncCanvasSize();
    Director::getInstance()->setRenderer(renderer_.get());

    // Fonts and sound are optional: if either fails, init() continues and the game still runs.
    fonts_ = StbFontRasterizer::create();
    if (fonts_) FontRasterizer::set(fonts_);  // else labels keep measuring without pixels (logged)
    audio_ = WebAudio::create();
    if (audio_) Audio::set(audio_);  // else the headless recorder stays: silent

    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(canvas, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(canvas, this, EM_TRUE, onMouse);
    emscripten_set_mouseleave_callback(canvas, this, EM_TRUE, onMouse);
    // Keys are listened for on the window because a canvas gets keyboard events only while it has
    // focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    logInfo("web: %dx%d pixels through %s", pixelWidth_, pixelHeight_, renderer_->describe().c_str());
    return true;
}

// Each shared slot is emptied only if it still holds this application's object, so a replacement
// installed later is kept. The renderer goes before the context, while its GL objects can still be
// deleted.
WebApplication::~WebApplication() {
    Director* director = Director::getInstance();
    if (renderer_ && director->getRenderer() == renderer_.get()) director->setRenderer(nullptr);
    renderer_.reset();
    if (audio_ && Audio::get() == audio_) Audio::set(nullptr);
    audio_.reset();
    if (fonts_ && FontRasterizer::get() == fonts_.get()) FontRasterizer::set(nullptr);
    fonts_.reset();
    if (context_ > 0) emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_));
}

// Called from init() and before each frame's steps, so layout, zoom and display changes are
// noticed by polling, without a resize event.
void WebApplication::syncCanvasSize() {
    double cssW = 0.0;
    double cssH = 0.0;
    emscripten_get_element_css_size(def_.canvas.c_str(), &cssW, &cssH);
    // The fallback also keeps cssWidth_ and cssHeight_ from being zero, which the pointer
    // functions divide by.
    if (cssW < 1.0 || cssH < 1.0) {  // not laid out yet: the design size
        cssW = 1280.0;
        cssH = 720.0;
    }
    // A canvas of 800 x 450 CSS pixels at ratio 1.5 gets 1200 x 675 real ones. Ratios below 1, as
    // when the page is zoomed out, count as 1.
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    const int pw = std::max(1, int(cssW * ratio + 0.5));
    const int ph = std::max(1, int(cssH * ratio + 0.5));
    cssWidth_ = cssW;
    cssHeight_ = cssH;
    // Setting a canvas's size clears it, so this is skipped when nothing changed. Until the first
    // step has run it is done regardless, so the renderer and director have a size from the start.
    if (pw != pixelWidth_ || ph != pixelHeight_ || steps_ == 0) {
        pixelWidth_ = pw;
        pixelHeight_ = ph;
        emscripten_set_canvas_element_size(def_.canvas.c_str(), pw, ph);
        renderer_->setViewportSize(pw, ph);
        Director::getInstance()->setFrameSize(Size{float(pw), float(ph)});
    }
}

// Returns at once; the browser calls onFrame from then on.
void WebApplication::run() { emscripten_request_animation_frame_loop(onFrame, this); }

// Keeps game speed independent of the display's refresh rate: due_ holds the seconds not yet
// played, and whole steps are taken out of it. With 2.5 steps due, two run and half a step stays
// for the next frame.
bool WebApplication::animationFrame(double nowMs) {
    Director* director = Director::getInstance();
    if (director->isEnded()) return false;
    syncCanvasSize();
    const double step = double(Director::kFrameStep);
    // A negative lastMs_ means there is no earlier frame to measure from, both at the start and
    // after the page was hidden.
    if (lastMs_ < 0.0) {
        due_ = step;  // the first picture at once
    } else {
        due_ += (nowMs - lastMs_) / 1000.0;
    }
    lastMs_ = nowMs;
    int steps = int(due_ / step);
    // The time gathered so far stays in due_, so it is not lost.
    if (steps == 0) return true;  // a display faster than 60 Hz: this frame shows the last picture
    if (steps > kMaxStepsPerFrame) {
        steps = kMaxStepsPerFrame;  // after a stall (a hidden tab): catch up a little, drop the rest
        // Zeroed, not reduced, or the backlog would keep the following frames at the limit too.
        due_ = 0.0;
    } else {
        due_ -= steps * step;
    }
    const double began = emscripten_get_now();
    for (int i = 0; i < steps && !director->isEnded(); ++i) {
        // Steps before the last update the game with no renderer set, since their pictures would
        // be replaced before anyone saw them.
        director->setRenderer(i + 1 == steps ? renderer_.get() : nullptr);
        director->mainLoop();
        ++steps_;
    }
    // The director can end partway through the loop, which would otherwise leave it without a
    // renderer.
    director->setRenderer(renderer_.get());
    // Covers all the steps of this frame; a frame that ran none keeps the previous figure.
    frameMs_ = emscripten_get_now() - began;
    if (!firstFrameDone_) {
        firstFrameDone_ = true;
        // Called once, after the first steps have run, not when init() finishes.
        if (def_.onFirstFrame) def_.onFirstFrame();
    }
    return true;
}

void WebApplication::pointerDown(int id, double cssX, double cssY) {
    // Any non-negative id means a pointer is down, whether finger or mouse, so a mouse press
    // during a touch is ignored too.
    if (activeTouch_ >= 0) return;  // one finger plays; a second is ignored
    activeTouch_ = id;
    // With 800 CSS pixels shown as 1200 canvas pixels, a press at 400 becomes 600, in the units
    // given to setFrameSize(), and the director converts that to design coordinates.
    const Vec2 at = Director::getInstance()->convertFrameToDesign(
        {float(cssX * pixelWidth_ / cssWidth_), float(cssY * pixelHeight_ / cssHeight_)});
    Director::getInstance()->getEventDispatcher()->touchBegan(id, at);
}

void WebApplication::pointerMove(int id, double cssX, double cssY) {
    if (id != activeTouch_) return;
    const Vec2 at = Director::getInstance()->convertFrameToDesign(
        {float(cssX * pixelWidth_ / cssWidth_), float(cssY * pixelHeight_ / cssHeight_)});
    Director::getInstance()->getEventDispatcher()->touchMoved(id, at);
}

void WebApplication::pointerUp(int id, double cssX, double cssY, bool cancelled) {
    // Drops the release of an ignored second finger, so it cannot end the touch that is playing.
    if (id != activeTouch_) return;
    activeTouch_ = -1;
    const Vec2 at = Director::getInstance()->convertFrameToDesign(
        {float(cssX * pixelWidth_ / cssWidth_), float(cssY * pixelHeight_ / cssHeight_)});
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (cancelled) {
        dispatcher->touchCancelled(id, at);
    } else {
        dispatcher->touchEnded(id, at);
    }
}

void WebApplication::visibilityChanged(bool hidden) {
    // Repeated reports of the same state are dropped, so background and foreground calls
    // alternate.
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden) {
        // A callback replaces the director's own pause, and likewise resume below; whoever
        // supplies one decides whether the game stops.
        if (def_.onEnterBackground) {
            def_.onEnterBackground();
        } else {
            Director::getInstance()->pause();
        }
        // Frees the active pointer, since a release made while the page is hidden may not be
        // reported and activeTouch_ would then block later presses. The position is just the
        // canvas corner, as no real one is known.
        if (activeTouch_ >= 0) pointerUp(activeTouch_, 0.0, 0.0, true);
    } else {
        lastMs_ = -1.0;  // no catching up on the time spent hidden
        if (def_.onEnterForeground) {
            def_.onEnterForeground();
        } else {
            Director::getInstance()->resume();
        }
    }
}

}  // namespace engine
