// The desktop program around the director: opens the window (or an offscreen
// surface), installs the renderer, the TrueType fonts, the audio and the
// settings file, and runs the loop.
//
// Time: the director always steps exactly 1/60 s. In a window the loop measures
// the wall clock only to decide how many steps are due before the next picture
// (several when the display is slower, at most kMaxStepsPerFrame, none when it is
// faster) and draws only the last one; game rules never see the wall clock. With
// vsync the buffer swap paces the loop, without it the loop sleeps. Headless runs
// take their steps back to back, as fast as the CPU allows, and draw the last.
//
// Background: the window losing focus or being minimised calls
// onEnterBackground (default: pause the director), coming back
// onEnterForeground (default: resume it); while in the background the loop
// wakes a few times a second only.
//
// The application owns the window. It installs its font rasterizer and audio
// for the whole process and takes them back out when destroyed; create() the
// scene after create() (labels measure with the installed fonts) and run it with
// the director before run(). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/backend/sdl/SdlInput.h"
#include "engine/backend/sdl/SdlWindow.h"

namespace engine {

class SdlAudio;
class TtfFontRasterizer;

struct SdlApplicationDef {
    SdlWindowDef window;
    bool headless = false;       // offscreen surface, no display; steps back to back
    int frames = 0;              // steps to run, then stop; 0: until the window closes (not headless)
    std::string screenshotPath;  // PNG of the last frame drawn, written before stopping
    std::string settingsPath;    // the settings file; empty: see settingsPathFor()
    bool audio = true;           // open the audio device (headless runs usually do not)
    std::function<void()> onEnterBackground;
    std::function<void()> onEnterForeground;
};

class SdlApplication {
public:
    static constexpr int kMaxStepsPerFrame = 4;

    // Null (and logged) when no window or offscreen surface can be opened.
    static std::unique_ptr<SdlApplication> create(const SdlApplicationDef& def);
    ~SdlApplication();
    SdlApplication(const SdlApplication&) = delete;
    SdlApplication& operator=(const SdlApplication&) = delete;

    // Runs the director's scenes until the window closes, the director ends, the
    // step count is reached or SIGTERM or SIGINT asks to stop (engine/StopSignal.h). 0 on success; 1 when the
    // screenshot could not be written.
    [[nodiscard]] int run();

    SdlWindow* getWindow() const { return window_.get(); }
    SdlInput& getInput() { return input_; }
    // Steps the director has taken under run().
    long getStepsRun() const { return steps_; }

    // Where the settings live: the given path; else, in a window, "settings.json"
    // in SDL's per-user preference folder for "Glimmerby"; headless runs keep
    // them in memory (empty), so a rendering run never touches a player's save.
    static std::string settingsPathFor(const SdlApplicationDef& def);

private:
    SdlApplication() = default;
    bool init(const SdlApplicationDef& def);
    void syncFrameSize();
    [[nodiscard]] bool runHeadless();
    [[nodiscard]] bool runWindowed();
    [[nodiscard]] bool finish();
    void pumpEvents();

    SdlApplicationDef def_;
    std::unique_ptr<SdlWindow> window_;
    SdlInput input_;
    std::shared_ptr<TtfFontRasterizer> fonts_;
    std::shared_ptr<SdlAudio> audio_;
    long steps_ = 0;
};

}  // namespace engine
