/*
 * Opens a window or offscreen surface, connects it to the engine's shared Director, fonts, audio
 * and settings, then steps the game until it ends. create must succeed before run is called; run
 * picks a loop, both of which pump events, step the director and count steps in steps_. The
 * director draws through whichever renderer it holds at that moment, so the loops swap in null for
 * steps nobody will see. The destructor takes back what init registered, since those shared
 * objects outlive the application.
 */
#include "engine/backend/sdl/SdlApplication.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FontRasterizer.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/StopSignal.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/TtfFontRasterizer.h"

namespace engine {

// An explicit path wins even for a headless run; an empty result makes init leave the settings
// store's path unset.
std::string SdlApplication::settingsPathFor(const SdlApplicationDef& def) {
    if (!def.settingsPath.empty()) return def.settingsPath;
    if (def.headless) return {};
    char* folder = SDL_GetPrefPath("", "Glimmerby");
    if (!folder) {
        logWarning("no per-user folder for the settings (%s); they are kept for this run only",
                   SDL_GetError());
        return {};
    }
    // SDL's folder already ends in a separator, so the file name is appended directly. The string
    // is SDL's allocation and needs SDL_free.
    std::string path = std::string(folder) + "settings.json";
    SDL_free(folder);
    return path;
}

namespace {

// The system's GL driver keeps memory that it never frees. Unloaded when the
// window closes, that memory would be blamed by the leak checker on code it can
// no longer name; so the program holds the video subsystem and the GL library
// until it exits, once, whatever the windows do.
void keepGlDriverLoaded(const SdlWindowDef& def) {
    static bool held = false;
    if (held || def.software) return;
    // SDL counts subsystem inits, and this one has no matching quit, which keeps video alive after
    // the window closes. If it fails, held stays false and the next window tries again.
    held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (held && SDL_GL_LoadLibrary(nullptr) != 0)
        logWarning("the GL library stays unloaded: %s", SDL_GetError());
}

}  // namespace

std::unique_ptr<SdlApplication> SdlApplication::create(const SdlApplicationDef& def) {
    std::unique_ptr<SdlApplication> app(new SdlApplication());
    if (!app->init(def)) return nullptr;
    return app;
}

bool SdlApplication::init(const SdlApplicationDef& def) {
    def_ = def;
    SdlWindowDef windowDef = def.window;
    if (def.headless) {
        windowDef.offscreen = true;
        windowDef.vsync = false;
    }
    window_ = SdlWindow::create(windowDef);
    // Nothing shared has been touched yet, so create can simply drop the half-built object.
    if (!window_) return false;
    keepGlDriverLoaded(windowDef);

    Director* director = Director::getInstance();
    director->setRenderer(window_->getRenderer());
    syncFrameSize();
    // The handlers capture this, so the application must stay at one address; create keeps it on
    // the heap.
    input_ = SdlInput(SdlInput::Handlers{
        .enterBackground =
            [this] {
                if (def_.onEnterBackground) {
                    def_.onEnterBackground();
                } else {
                    Director::getInstance()->pause();
                }
            },
        .enterForeground =
            [this] {
                if (def_.onEnterForeground) {
                    def_.onEnterForeground();
                } else {
                    Director::getInstance()->resume();
                }
            },
        .resized = [this] { syncFrameSize(); },
    });
    input_.setWindowId(window_->getWindowId());
    // Assigning input_ discarded the metrics given by the earlier call, so they are handed over
    // again.
    syncFrameSize();

    fonts_ = TtfFontRasterizer::create();
    if (fonts_) FontRasterizer::set(fonts_);  // else labels keep measuring without pixels (logged)

    if (def.audio) {
        audio_ = SdlAudio::create();
        if (audio_) Audio::set(audio_);
    }

    const std::string settings = settingsPathFor(def);
    if (!settings.empty()) SettingsStore::getInstance()->setPath(settings);
    logInfo("window: %dx%d pixels through %s (video driver %s)", window_->getPixelWidth(),
            window_->getPixelHeight(), window_->describeRenderer().c_str(),
            window_->getVideoDriver().c_str());
    return true;
}

SdlApplication::~SdlApplication() {
    Director* director = Director::getInstance();
    // Each shared slot is cleared only if it still holds this application's object, so a later
    // replacement survives. It happens before the members are destroyed, while the pointers are
    // still valid.
    if (window_ && director->getRenderer() == window_->getRenderer()) director->setRenderer(nullptr);
    if (audio_ && Audio::get() == audio_) Audio::set(nullptr);
    audio_.reset();
    if (fonts_ && FontRasterizer::get() == fonts_.get()) FontRasterizer::set(nullptr);
    fonts_.reset();
}

void SdlApplication::syncFrameSize() {
    if (!window_) return;
    window_->updateSize();
    const Size pixels{float(window_->getPixelWidth()), float(window_->getPixelHeight())};
    Director::getInstance()->setFrameSize(pixels);
    input_.setWindowMetrics(window_->getWindowSize(), pixels);
}

void SdlApplication::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) input_.handleEvent(event);
}

int SdlApplication::run() {
    if (def_.headless && def_.frames <= 0) {
        logError("a headless run needs a number of frames");
        return 1;
    }
    const bool ok = def_.headless ? runHeadless() : runWindowed();
    return ok ? 0 : 1;
}

bool SdlApplication::finish() {
    if (def_.screenshotPath.empty()) return true;
    if (!window_->saveScreenshot(def_.screenshotPath)) return false;
    logInfo("screenshot: %s after %ld frames", def_.screenshotPath.c_str(), steps_);
    return true;
}

bool SdlApplication::runHeadless() {
    Director* director = Director::getInstance();
    Renderer* renderer = window_->getRenderer();
    for (int i = 0; i < def_.frames && !director->isEnded() && !stopSignal(); ++i) {
        pumpEvents();
        // Only the last step is drawn: it is the one that is written out.
        director->setRenderer(i + 1 == def_.frames ? renderer : nullptr);
        director->mainLoop();
        ++steps_;
    }
    // The loop can stop early with a null renderer set, so the real one is put back.
    director->setRenderer(renderer);
    return finish();
}

bool SdlApplication::runWindowed() {
    Director* director = Director::getInstance();
    Renderer* renderer = window_->getRenderer();
    const double step = Director::kFrameStep;
    const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    double due = step;  // the first picture at once
    bool ok = true;

    while (!input_.isQuitRequested() && !director->isEnded() && !stopSignal()) {
        pumpEvents();
        if (input_.isQuitRequested()) break;

        const uint64_t now = SDL_GetPerformanceCounter();
        due += double(now - last) / ticksPerSecond;
        last = now;
        // Whole steps are run and the fraction is carried over: with 2.5 steps due, two run and
        // half a step stays in due.
        int steps = int(due / step);
        if (input_.isInBackground()) steps = std::min(steps, 1);
        if (steps == 0) {
            SDL_Delay(1);  // the display is faster than 60 Hz, or there is no vsync
            continue;
        }
        if (steps > kMaxStepsPerFrame) {
            steps = kMaxStepsPerFrame;  // after a stall: catch up a little, drop the rest
            due = 0.0;
        } else {
            due -= steps * step;
        }
        bool lastBatch = false;
        for (int i = 0; i < steps; ++i) {
            // With frames at 10, this is true once steps_ is 9, making the tenth step the last;
            // zero means no limit. That step is drawn even if more were due.
            const bool final = def_.frames > 0 && steps_ + 1 >= def_.frames;
            director->setRenderer(i + 1 == steps || final ? renderer : nullptr);
            director->mainLoop();
            ++steps_;
            if (final) {
                lastBatch = true;
                break;
            }
        }
        director->setRenderer(renderer);
        if (lastBatch) {
            // The screenshot reads the framebuffer, so it must come before present swaps the
            // buffers.
            ok = finish();
            window_->present();
            break;
        }
        window_->present();
        if (input_.isInBackground()) {
            // The null event leaves whatever arrives in the queue for pumpEvents. Resetting the
            // clock and due afterwards keeps the wait from being replayed as game time.
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter();
            due = 0.0;
        }
    }
    return ok;
}

}  // namespace engine
