// Shared pieces of the desktop backend's tests: SDL is pointed at its offscreen
// video driver and its silent audio driver (no display or sound card needed), the
// game's assets are the source tree's, and a fixture draws scenes into an
// offscreen window and reads pixels back in design coordinates.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FontRasterizer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/TtfFontRasterizer.h"

namespace sdl_testing {

inline void useOffscreenDrivers() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
}

inline void useSourceAssets() {
    engine::FileUtils::getInstance()->setSearchRoots({std::string(GLIMMERBY_SOURCE_DIR) + "/assets"});
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Every channel within `tolerance` of the expected value.
inline ::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance = 6) {
    auto close = [&](int a, int e) { return a >= e - tolerance && a <= e + tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel " << actual << ", expected " << expected << " +-" << tolerance;
}

// Collects log lines for the life of the object.
class LogCapture {
public:
    LogCapture() {
        previous_ =
            engine::setLogSink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // Lines that contain `text`.
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    std::vector<std::string> lines;

private:
    engine::LogSink previous_;
};

enum class Backend { Gles, Software };

inline std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Gles ? "GlEs2" : "Software";
}

// A running scene drawn into an offscreen window of the given pixel size, with
// the TrueType fonts installed. frame() steps the director once (drawing) and
// reads the picture back; pixel() looks it up in design coordinates (y up).
class OffscreenFixture : public ::testing::TestWithParam<Backend> {
protected:
    void openWindow(int width, int height, bool software) {
        useOffscreenDrivers();
        useSourceAssets();
        engine::Director::getInstance()->reset();
        engine::SdlWindowDef def;
        def.offscreen = true;
        def.vsync = false;
        def.width = width;
        def.height = height;
        def.software = software;
        window = engine::SdlWindow::create(def);
        ASSERT_TRUE(window) << "no offscreen window";
        ASSERT_EQ(window->isSoftware(), software) << window->describeRenderer();
        fonts = engine::TtfFontRasterizer::create();
        ASSERT_TRUE(fonts);
        engine::FontRasterizer::set(fonts);
        engine::Director* director = engine::Director::getInstance();
        director->setRenderer(window->getRenderer());
        director->setFrameSize({float(window->getPixelWidth()), float(window->getPixelHeight())});
        scene = engine::Scene::create();
        director->runWithScene(scene);
    }
    void SetUp() override { openWindow(1280, 720, GetParam() == Backend::Software); }
    void TearDown() override {
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setRenderer(nullptr);
        director->setFrameSize({1280.0f, 720.0f});
        engine::FontRasterizer::set(nullptr);
        fonts.reset();
        window.reset();
    }

    // Steps the game once (it draws) and reads the picture.
    void frame(int steps = 1) {
        engine::Director::getInstance()->stepFrames(steps);
        ASSERT_TRUE(window->readPixels(&pixels, &width, &height));
    }
    Rgb pixel(float designX, float designY) const {
        const engine::Size design = engine::Director::getInstance()->getWinSize();
        int x = int(designX * float(width) / design.width);
        int y = int((design.height - designY) * float(height) / design.height);
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<engine::SdlWindow> window;
    std::shared_ptr<engine::TtfFontRasterizer> fonts;
    engine::Scene* scene = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

}  // namespace sdl_testing
