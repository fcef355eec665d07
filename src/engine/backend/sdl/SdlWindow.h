// The game's window (or, with SDL's offscreen video driver, a window-sized
// surface that no display shows) and what draws into it.
//
// Drawing goes through OpenGL ES 2, the API phones run, on an EGL context: on a
// desktop with a GPU that is the GPU, on a machine without one Mesa's software
// rasteriser, both through the same code. We draw through GL ES 2 ourselves
// rather than through SDL's 2-D renderer because clipping needs a real stencil
// buffer and alpha-tested stencil shapes, and because the phone build draws the
// same way. When no GL ES 2 context can be had the window falls back to SDL's
// software renderer (15 to 20 times slower in bench/sdl) and logs one line
// saying so.
//
// The drawing surface has 8 bits each of red, green, blue and alpha, a 24-bit
// depth buffer and an 8-bit stencil. The window owns its renderer; both live
// until the window is destroyed. SDL's video subsystem is started by the first
// window and stopped with the last. Main thread only.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

class GlesRenderer;
class Renderer;
class SdlSoftwareRenderer;

struct SdlWindowDef {
    std::string title = "Glimmerby";
    int width = 960;  // window size in screen units (pixels on an ordinary display)
    int height = 480;
    bool resizable = true;
    bool offscreen = false;  // SDL's offscreen video driver: nothing shown, no display needed
    bool vsync = true;       // wait for the display when presenting
    bool software = false;   // skip GL ES 2 and draw with SDL's software renderer
    std::string iconPath;    // a PNG file the window carries as its icon; empty: none
};

class SdlWindow {
public:
    // Null (and logged) when SDL cannot open a window at all.
    static std::unique_ptr<SdlWindow> create(const SdlWindowDef& def);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    Renderer* getRenderer() const;
    GlesRenderer* getGlesRenderer() const { return gles_.get(); }
    SdlSoftwareRenderer* getSoftwareRenderer() const { return software_.get(); }
    bool isSoftware() const { return software_ != nullptr; }
    // "OpenGL ES 2: OpenGL ES 3.2 Mesa 22.3.6 / llvmpipe (...)" or "SDL software renderer".
    const std::string& describeRenderer() const { return description_; }
    // "x11", "wayland", "offscreen", ...
    std::string getVideoDriver() const;
    bool hasVsync() const { return vsync_; }

    // The drawing surface in pixels (larger than the window size on high-density displays).
    int getPixelWidth() const { return pixelW_; }
    int getPixelHeight() const { return pixelH_; }
    // The window in screen units, the units mouse positions come in.
    Size getWindowSize() const;
    // Picks up a new window size after SDL reports a resize.
    void updateSize();

    // Shows the frame just drawn (swaps buffers, or copies the software picture).
    void present();
    // The frame just drawn, RGBA8, top row first; call before present().
    [[nodiscard]] bool readPixels(std::vector<uint8_t>* rgba, int* width, int* height);
    // Writes the frame just drawn as a PNG file; false (and logged) when it cannot.
    [[nodiscard]] bool saveScreenshot(const std::string& path);

    SDL_Window* getSdlWindow() const { return window_; }
    uint32_t getWindowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

private:
    SdlWindow() = default;
    bool init(const SdlWindowDef& def);
    bool openGles(const SdlWindowDef& def, std::string* reason);
    bool openSoftware(const SdlWindowDef& def);
    // Gives the window the picture as its icon; a picture that cannot be read is logged.
    void setIcon(const std::string& path);
    void closeWindow();

    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<GlesRenderer> gles_;
    std::unique_ptr<SdlSoftwareRenderer> software_;
    std::string description_;
    bool vsync_ = false;
    int pixelW_ = 0;
    int pixelH_ = 0;
};

// Writes RGBA8 pixels (top row first) as a PNG file; false (and logged) when it cannot.
[[nodiscard]] bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace engine
