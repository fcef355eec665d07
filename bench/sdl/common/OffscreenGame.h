// What the whole-game benchmarks share: the game's window offscreen at 1280 x 720
// through OpenGL ES 2 with the director drawing into it and the system's fonts,
// the percentile of a series of frame times, and the machine's load. Errors only
// are logged. Main thread only; close() before the window goes.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FontRasterizer.h"
#include "engine/Log.h"
#include "engine/backend/sdl/GlesRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/TtfFontRasterizer.h"

namespace benchgame {

struct OffscreenGame {
    std::unique_ptr<engine::SdlWindow> window;
    engine::GlesRenderer* gles = nullptr;  // the window's
    std::shared_ptr<engine::TtfFontRasterizer> fonts;

    // Opens the window and hands it to the director; false (with a line naming
    // `program` on stderr) when there is no GL ES 2 context.
    bool open(const char* program) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);  // no display needed
        engine::setLogSink([](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) std::fprintf(stderr, "%s\n", text.c_str());
        });
        engine::SdlWindowDef def;
        def.offscreen = true;
        def.vsync = false;
        def.width = 1280;
        def.height = 720;
        window = engine::SdlWindow::create(def);
        gles = window ? window->getGlesRenderer() : nullptr;
        if (!gles) {
            std::fprintf(stderr, "%s: no OpenGL ES 2 context offscreen\n", program);
            return false;
        }
        engine::Director* director = engine::Director::getInstance();
        director->setRenderer(gles);
        director->setFrameSize({float(window->getPixelWidth()), float(window->getPixelHeight())});
        fonts = engine::TtfFontRasterizer::create();
        if (fonts) engine::FontRasterizer::set(fonts);
        return true;
    }
    // The director lets go of its scenes and the window.
    void close() {
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setRenderer(nullptr);
        if (fonts && engine::FontRasterizer::get() == fonts.get()) engine::FontRasterizer::set(nullptr);
    }
    std::string describe() const {
        return std::to_string(window->getPixelWidth()) + "x" + std::to_string(window->getPixelHeight()) +
               ", " + window->describeRenderer();
    }
};

inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p / 100.0 * double(values.size())));
    return values[at];
}

inline std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(in >> one >> five >> fifteen)) return "unknown";
    return one + " " + five + " " + fifteen;
}

}  // namespace benchgame
