// The game in a browser page (Emscripten): the GL ES 2 renderer on a WebGL 1
// canvas, touch, mouse and keys through the HTML5 event callbacks, and the
// director stepped in fixed 1/60 s steps from requestAnimationFrame.
//
// The canvas's drawing buffer follows its size on the page times the device's
// pixel ratio; the 1280 x 720 design area is stretched onto it, so the page
// keeps the canvas at 16:9. One finger plays: the first touch down is the one
// followed until it lifts, further fingers are ignored. The mouse plays as a
// touch while its left button is held. Escape (and Backspace) is the back key.
// Text is drawn by stb_truetype (StbFontRasterizer), sound played by Web Audio
// (WebAudio).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class GlesRenderer;
class StbFontRasterizer;
class WebAudio;

struct WebApplicationDef {
    std::string canvas = "#canvas";  // CSS selector of the canvas to draw on
    // Called when the page is hidden and shown again (another tab, the phone's
    // home screen); the director is paused and resumed when they are unset.
    std::function<void()> onEnterBackground;
    std::function<void()> onEnterForeground;
    // Called once after the first frame is drawn (the page takes its loading
    // screen away and records the time).
    std::function<void()> onFirstFrame;
};

class WebApplication {
public:
    // Makes the WebGL context and the renderer; null (logged) when the browser
    // gives no WebGL context.
    static std::unique_ptr<WebApplication> create(const WebApplicationDef& def);
    ~WebApplication();
    WebApplication(const WebApplication&) = delete;
    WebApplication& operator=(const WebApplication&) = delete;

    // Starts stepping the director from requestAnimationFrame; returns at once
    // (the page's event loop drives everything from here on).
    void run();

    // One animation frame at page time `nowMs`: the steps due since the last
    // frame (at most kMaxStepsPerFrame after a stall), the last one drawn.
    bool animationFrame(double nowMs);

    GlesRenderer* getRenderer() const { return renderer_.get(); }
    long steps() const { return steps_; }
    // Milliseconds the last animation frame spent stepping and drawing (the
    // browser's own compositing not included).
    double lastFrameMs() const { return frameMs_; }

    // Touch and key entry points, in canvas CSS pixels (public for the C callbacks).
    void pointerDown(int id, double cssX, double cssY);
    void pointerMove(int id, double cssX, double cssY);
    void pointerUp(int id, double cssX, double cssY, bool cancelled);
    void visibilityChanged(bool hidden);

    static constexpr int kMaxStepsPerFrame = 4;

private:
    WebApplication() = default;
    bool init(const WebApplicationDef& def);
    void syncCanvasSize();

    WebApplicationDef def_;
    int context_ = 0;
    std::unique_ptr<GlesRenderer> renderer_;
    std::shared_ptr<StbFontRasterizer> fonts_;
    std::shared_ptr<WebAudio> audio_;
    double cssWidth_ = 1280.0;
    double cssHeight_ = 720.0;
    int pixelWidth_ = 1280;
    int pixelHeight_ = 720;
    double lastMs_ = -1.0;
    double due_ = 0.0;
    long steps_ = 0;
    double frameMs_ = 0.0;
    bool hidden_ = false;
    bool firstFrameDone_ = false;
    int activeTouch_ = -1;  // the pointer followed, or -1
};

}  // namespace engine
