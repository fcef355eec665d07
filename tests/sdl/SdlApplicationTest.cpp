// The desktop program's loop on SDL's offscreen driver: the step count, the
// screenshot of the last step, the background hooks, where the settings live,
// and that the application takes its fonts, audio and renderer back out.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>

#include "SdlTestSupport.h"
#include "engine/Audio.h"
#include "engine/backend/headless/HeadlessAudio.h"
#include "engine/backend/headless/HeadlessFontRasterizer.h"
#include "engine/backend/sdl/SdlApplication.h"

namespace {

namespace fs = std::filesystem;
using engine::Director;
using engine::SdlApplication;
using engine::SdlApplicationDef;

// Builds an SdlApplication from a definition, hands the Director a scene, runs the loop and checks
// the exit code, the step count, the written PNG and the engine-wide services. parityScene()
// paints each step red or blue by turns, so the middle pixel that readPng() returns tells which
// step the screenshot caught. The Director, the SDL drivers and the environment are shared by the
// whole process, so the fixture resets the Director before and after each case, and a case that
// changes the environment puts it back.
class SdlApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver choice must be in place before an application starts SDL.
        sdl_testing::useOffscreenDrivers();
        sdl_testing::useSourceAssets();
        Director::getInstance()->reset();
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("glimmerby_app_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        // The cases open windows as small as 64 by 64 and the Director's frame size follows them,
        // so the usual size is put back for later tests.
        Director::getInstance()->setFrameSize({1280, 720});
        fs::remove_all(dir);
    }

    // A scene whose colour says whether an odd or an even number of steps ran.
    static engine::Scene* parityScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(0, 0, 255, 255));
        scene->addChild(layer);
        layer->schedule(
            [layer](float) {
                // While a step runs, the total still counts only the finished ones. The first step
                // sees 0 and paints red; in a run of 7 the last sees 6 and paints red, in a run of
                // 8 it sees 7 and paints blue.
                const bool odd =
                    Director::getInstance()->getTotalFrames() % 2 == 0;  // this step is odd-numbered
                layer->setColor(odd ? engine::Color3B(255, 0, 0) : engine::Color3B(0, 0, 255));
            },
            0.0f, "parity");
        return scene;
    }

    // The colour at the middle of a PNG file and its size.
    static bool readPng(const fs::path& path, int* w, int* h, uint8_t rgb[3]) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) return false;
        // RGBA32 means the bytes R, G, B, A in that order on any machine, so p[0] to p[2] can be
        // copied without looking at the file's own format.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        // Freed before the result is tested, so the loaded surface is released on the failing path
        // as well.
        SDL_FreeSurface(loaded);
        if (!s) return false;
        *w = s->w;
        *h = s->h;
        // Rows are pitch bytes apart, which may be more than the width times 4. For 320 by 180
        // this reads row 90, 640 bytes in.
        const auto* p =
            static_cast<const uint8_t*>(s->pixels) + size_t(s->h / 2) * size_t(s->pitch) + (s->w / 2) * 4;
        rgb[0] = p[0];
        rgb[1] = p[1];
        rgb[2] = p[2];
        SDL_FreeSurface(s);
        return true;
    }

    fs::path dir;
};

TEST_F(SdlApplicationTest, HeadlessRunStepsExactlyAndWritesTheLastFrame) {
    // One odd and one even count: a screenshot taken a step too early or too late would show the
    // other colour.
    for (int frames : {7, 8}) {
        SCOPED_TRACE(frames);
        // The total must start from zero again, or the second round would end at 15 instead of 8.
        Director::getInstance()->reset();
        SdlApplicationDef def;
        def.headless = true;
        def.frames = frames;
        def.window.width = 320;
        def.window.height = 180;
        def.screenshotPath = (dir / "shot.png").string();
        auto app = SdlApplication::create(def);
        ASSERT_TRUE(app);
        Director::getInstance()->runWithScene(parityScene());
        ASSERT_EQ(app->run(), 0);
        EXPECT_EQ(app->getStepsRun(), frames);
        EXPECT_EQ(Director::getInstance()->getTotalFrames(), uint64_t(frames));
        int w = 0, h = 0;
        uint8_t rgb[3] = {};
        ASSERT_TRUE(readPng(dir / "shot.png", &w, &h, rgb));
        EXPECT_EQ(w, 320);
        EXPECT_EQ(h, 180);
        const bool odd = frames % 2 == 1;
        EXPECT_EQ(rgb[0], odd ? 255 : 0);
        EXPECT_EQ(rgb[2], odd ? 0 : 255);
    }
}

TEST_F(SdlApplicationTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    SdlApplicationDef def;
    def.headless = true;
    def.frames = 2;
    def.window.width = 64;
    def.window.height = 64;
    // The folder is never created, so the steps run but the file cannot be written, and that alone
    // must turn the exit code into 1.
    def.screenshotPath = (dir / "no-such-folder" / "shot.png").string();
    auto app = SdlApplication::create(def);
    ASSERT_TRUE(app);
    Director::getInstance()->runWithScene(parityScene());
    sdl_testing::LogCapture log;
    EXPECT_EQ(app->run(), 1);
    EXPECT_GE(log.count("shot.png"), 1);
}

TEST_F(SdlApplicationTest, AWindowWithNoDisplayToShowItFailsAndSaysSo) {
    // As on a machine without a display: SDL has landed on its offscreen driver
    // (the test environment keeps it running) without anyone asking for it.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // Copied into a string, because the pointer from the environment need not stay valid once the
    // variable is removed.
    const std::string saved = asked ? asked : "";
    ::unsetenv("SDL_VIDEODRIVER");
    // SDL takes the driver's name from a hint as well as from the environment, so both have to go
    // before the driver counts as not asked for.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    SdlApplicationDef def;
    def.audio = false;
    def.frames = 1;
    sdl_testing::LogCapture log;
    EXPECT_EQ(SdlApplication::create(def), nullptr);
    EXPECT_EQ(log.count("no display"), 1);
    ::setenv("SDL_VIDEODRIVER", saved.c_str(), 1);

    // Asked for by name, the same driver opens a window loop (nothing shows it).
    def.window.width = 64;
    def.window.height = 64;
    EXPECT_NE(SdlApplication::create(def), nullptr);
}

TEST_F(SdlApplicationTest, WindowedLoopPacesStepsAndStopsAfterTheCount) {
    SdlApplicationDef def;
    def.window.offscreen = true;  // a window loop, but nothing to show it on
    def.window.width = 200;
    def.window.height = 100;
    def.frames = 12;
    def.audio = false;
    // A windowed run without a path would use the player's own settings folder.
    def.settingsPath = (dir / "settings.json").string();
    def.screenshotPath = (dir / "window.png").string();
    auto app = SdlApplication::create(def);
    ASSERT_TRUE(app);
    Director::getInstance()->runWithScene(parityScene());
    // The clock starts after create(), so opening the window does not count towards the paced
    // time.
    const Uint64 start = SDL_GetTicks64();
    ASSERT_EQ(app->run(), 0);
    const Uint64 took = SDL_GetTicks64() - start;
    EXPECT_EQ(app->getStepsRun(), 12);
    // Only a lower bound is checked, with 50 ms of slack, so a slow machine cannot fail it.
    EXPECT_GE(took, 150u) << "twelve steps of 1/60 s take about 200 ms of wall time";
    int w = 0, h = 0;
    uint8_t rgb[3] = {};
    ASSERT_TRUE(readPng(dir / "window.png", &w, &h, rgb));
    EXPECT_EQ(rgb[2], 255) << "an even number of steps";
}

TEST_F(SdlApplicationTest, WindowEventsReachTheBackgroundHooks) {
    int away = 0, back = 0;
    SdlApplicationDef def;
    def.headless = true;
    def.frames = 3;
    def.window.width = 64;
    def.window.height = 64;
    def.onEnterBackground = [&] { ++away; };
    def.onEnterForeground = [&] { ++back; };
    auto app = SdlApplication::create(def);
    ASSERT_TRUE(app);
    Director::getInstance()->runWithScene(parityScene());
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // Events carrying another window's id are ignored, so the event needs the real one.
    e.window.windowID = app->getWindow()->getWindowId();
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The event waits in SDL's queue until run() collects it; SDL_PushEvent returns 1 when it was
    // queued.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    ASSERT_EQ(app->run(), 0);
    EXPECT_EQ(away, 1);
    EXPECT_EQ(back, 0);
    EXPECT_TRUE(app->getInput().isInBackground());
}

// No hooks are set in the definition, and the events go straight to handleEvent, so the loop never
// has to run.
TEST_F(SdlApplicationTest, DefaultBackgroundHookPausesTheDirector) {
    SdlApplicationDef def;
    def.headless = true;
    def.frames = 1;
    def.window.width = 64;
    def.window.height = 64;
    auto app = SdlApplication::create(def);
    ASSERT_TRUE(app);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    app->getInput().handleEvent(e);
    EXPECT_TRUE(Director::getInstance()->isPaused());
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    app->getInput().handleEvent(e);
    EXPECT_FALSE(Director::getInstance()->isPaused());
}

TEST_F(SdlApplicationTest, SettingsLiveInTheGivenFileOrThePerUserFolder) {
    SdlApplicationDef def;
    def.settingsPath = "/somewhere/settings.json";
    EXPECT_EQ(SdlApplication::settingsPathFor(def), "/somewhere/settings.json");
    def.settingsPath.clear();
    def.headless = true;
    EXPECT_EQ(SdlApplication::settingsPathFor(def), "") << "a rendering run never touches a player's save";
    def.headless = false;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    const std::string path = SdlApplication::settingsPathFor(def);
    // A variable that was not set is removed again rather than set to an empty string, which is a
    // different state.
    if (old) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(path, (dir / "Glimmerby" / "settings.json").string());
}

TEST_F(SdlApplicationTest, TakesItsRendererFontsAndAudioBackOut) {
    SdlApplicationDef def;
    def.headless = true;
    def.frames = 1;
    def.audio = true;
    def.window.width = 64;
    def.window.height = 64;
    {
        // The application lives in its own block, so its destructor has run before the checks
        // below look at what is left behind.
        auto app = SdlApplication::create(def);
        ASSERT_TRUE(app);
        EXPECT_EQ(Director::getInstance()->getRenderer(), app->getWindow()->getRenderer());
        EXPECT_NE(dynamic_cast<engine::TtfFontRasterizer*>(engine::FontRasterizer::get()), nullptr);
        EXPECT_EQ(Director::getInstance()->getFrameSize(), engine::Size(64, 64));
    }
    // The renderer goes back to null, while audio and fonts go back to their headless versions, so
    // callers still find an object there.
    EXPECT_EQ(Director::getInstance()->getRenderer(), nullptr);
    EXPECT_NE(dynamic_cast<engine::HeadlessAudio*>(engine::Audio::get().get()), nullptr);
    EXPECT_NE(dynamic_cast<engine::HeadlessFontRasterizer*>(engine::FontRasterizer::get()), nullptr);
}

}  // namespace
