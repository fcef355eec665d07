/*
 * Opening a window is a sequence with one fallback: start SDL's video, reject a display nobody can
 * see, try a GL ES 2 window, then a plain one drawn in software. At most one of gles_ and
 * software_ is set, and that choice steers sizing, presenting and reading back. A failed attempt
 * closes its own window before the next begins. A frame goes from the renderer to present(), and a
 * screenshot has to be read before that, through readPixels() and savePng().
 */
#include "engine/backend/sdl/SdlWindow.h"

#include <SDL_image.h>

#include "engine/Log.h"
#include "engine/backend/sdl/GlesRenderer.h"
#include "engine/backend/sdl/SdlSoftwareRenderer.h"

namespace engine {

// When init() fails, the half-built window is destroyed here, and the destructor undoes whatever
// init() had started, so the failure paths in init() just return false.
std::unique_ptr<SdlWindow> SdlWindow::create(const SdlWindowDef& def) {
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    if (!w->init(def)) return nullptr;
    return w;
}

bool SdlWindow::init(const SdlWindowDef& def) {
    // GL ES through EGL on X11 too: the same path as the offscreen driver and phones.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // SIGINT and SIGTERM are the program's (engine/StopSignal.h): SDL's own handlers
    // would turn them into a quit event that a headless run never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL reads this hint while the video subsystem starts, so it has to be set before
    // SDL_InitSubSystem.
    if (def.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logError("no window: SDL video does not start: %s", SDL_GetError());
        return false;
    }
    // Set only after a successful start, so the destructor gives back exactly the one reference
    // this window took on SDL's counted video subsystem.
    videoStarted_ = true;
    // Without a display SDL quietly picks a driver that shows nothing; a window
    // nobody can see would run until killed, so say so instead (unless that
    // driver was asked for by name).
    const std::string driver = getVideoDriver();
    if (!def.offscreen && !SDL_GetHint(SDL_HINT_VIDEODRIVER) &&
        (driver == "offscreen" || driver == "dummy")) {
        logError("no display to open a window on (SDL found only its '%s' video driver); use --headless",
                 driver.c_str());
        return false;
    }
    // Stays as it is only when def.software skips openGles(); otherwise openGles() overwrites it
    // on each of its failures, and the warning below prints it.
    std::string reason = "the software renderer was asked for";
    bool open = !def.software && openGles(def, &reason);
    if (!open) {
        if (!def.software)
            logWarning(
                "no OpenGL ES 2 context (%s); drawing with SDL's software renderer, 15 to 20 times slower",
                reason.c_str());
        open = openSoftware(def);
    }
    if (open && !def.iconPath.empty()) setIcon(def.iconPath);
    return open;
}

void SdlWindow::setIcon(const std::string& path) {
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon) {
        logWarning("the window's icon %s cannot be read: %s", path.c_str(), IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

// Builds window, context and renderer in that order, each needing the one before. On failure it
// fills `reason` and leaves no window behind, so openSoftware() can start from nothing.
bool SdlWindow::openGles(const SdlWindowDef& def, std::string* reason) {
    // The drawing surface: RGBA 8 bits each, depth 24, stencil 8; GL ES 2.0.
    SDL_GL_ResetAttributes();
    // SDL chooses the window's pixel format from these attributes, so they must be set before
    // SDL_CreateWindow; setting them later would not change this window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width,
                               def.height, flags);
    if (!window_) {
        *reason = SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        *reason = SDL_GetError();
        // `reason` has already copied SDL's error text, which the calls made while closing could
        // replace.
        closeWindow();
        return false;
    }
    // The context just created is current on this thread, which the renderer needs to look up and
    // call GL functions.
    gles_ = GlesRenderer::create(&SDL_GL_GetProcAddress);
    if (!gles_) {
        *reason = "the context cannot run our shaders";
        closeWindow();
        return false;
    }
    // vsync_ records what was obtained, not what was asked for: a driver that refuses interval 1
    // leaves it false.
    vsync_ = def.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!def.vsync) SDL_GL_SetSwapInterval(0);
    description_ = "OpenGL ES 2: " + gles_->describe();
    updateSize();
    return true;
}

// The window is created without SDL_WINDOW_OPENGL because present() draws through
// SDL_GetWindowSurface, which SDL does not allow to be mixed with OpenGL on the same window.
bool SdlWindow::openSoftware(const SdlWindowDef& def) {
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width,
                               def.height, flags);
    if (!window_) {
        logError("no window: %s", SDL_GetError());
        return false;
    }
    // Measured in pixels, not screen units: a 960 x 480 window on a display of density 2 gets a
    // 1920 x 960 picture.
    SDL_GetWindowSizeInPixels(window_, &pixelW_, &pixelH_);
    // The picture keeps the first size; present() stretches it onto a resized window.
    software_ = SdlSoftwareRenderer::create(pixelW_, pixelH_);
    if (!software_) {
        closeWindow();
        return false;
    }
    description_ = "SDL software renderer";
    return true;
}

// Works on a partly opened window too, since each handle is tested and then nulled; a second call
// does nothing. The order is renderer, context, window, each released before what it depends on.
void SdlWindow::closeWindow() {
    gles_.reset();  // while its context is still current
    software_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

SdlWindow::~SdlWindow() {
    closeWindow();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Null when neither renderer exists. The pointer stays owned by the window.
Renderer* SdlWindow::getRenderer() const {
    if (gles_) return gles_.get();
    return software_.get();
}

std::string SdlWindow::getVideoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

Size SdlWindow::getWindowSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
}

// With GL the viewport must follow the drawable, or drawing would keep to the old area. In
// software mode only the reported pixel size changes.
void SdlWindow::updateSize() {
    if (!window_) return;
    if (gles_) {
        SDL_GL_GetDrawableSize(window_, &pixelW_, &pixelH_);
        gles_->setViewportSize(pixelW_, pixelH_);
    } else {
        SDL_GetWindowSizeInPixels(window_, &pixelW_, &pixelH_);
    }
}

void SdlWindow::present() {
    if (!window_) return;
    if (gles_) {
        SDL_GL_SwapWindow(window_);
        return;
    }
    // Fetched anew each frame because a resize invalidates the surface SDL returned earlier. The
    // window owns it, so it is not freed here.
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen || !software_) return;
    SDL_Surface* picture = software_->getSurface();
    if (picture->w == screen->w && picture->h == screen->h) {
        SDL_BlitSurface(picture, nullptr, screen, nullptr);
    } else {
        SDL_BlitScaled(picture, nullptr, screen, nullptr);
    }
    SDL_UpdateWindowSurface(window_);
}

bool SdlWindow::readPixels(std::vector<uint8_t>* rgba, int* width, int* height) {
    if (gles_) return gles_->readPixels(rgba, width, height);
    if (software_) return software_->readPixels(rgba, width, height);
    return false;
}

// Reads before any file is touched, so a frame that cannot be read leaves an existing file at
// `path` as it was.
bool SdlWindow::saveScreenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(&rgba, &w, &h)) {
        logError("screenshot '%s': the frame cannot be read back", path.c_str());
        return false;
    }
    return savePng(path, rgba, w, h);
}

bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    // The buffer must hold exactly four bytes per pixel: 3 x 2 needs 24. Multiplying as size_t
    // keeps large sizes from overflowing int, and the sign test comes first because a negative
    // value would convert to a huge one.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        logError("screenshot '%s': no picture to write", path.c_str());
        return false;
    }
    // The surface borrows the pixels instead of copying them, so `rgba` must outlive it; the cast
    // is needed only because SDL takes a non-const pointer. The row pitch is width * 4, with no
    // padding.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width,
                                                              height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logError("screenshot '%s': %s", path.c_str(), SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) logError("screenshot '%s' not written: %s", path.c_str(), SDL_GetError());
    // Frees the surface alone; the pixels still belong to the caller's vector.
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
