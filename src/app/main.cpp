// The glimmerby program: the game in a desktop window, or the same frames drawn
// offscreen into a PNG file.
//
//   glimmerby                          the game in a 960 x 480 window
//   glimmerby --gallery                the developer gallery of every node type
//   glimmerby --headless --frames 120 --screenshot out.png [--gallery]
//                                      no display: 120 steps, then the picture
//
// Exit codes: 0 done, 1 something failed at run time (logged), 2 bad arguments.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/DefaultScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

#ifdef GLIMMERBY_HAVE_SDL
#include "engine/backend/sdl/SdlApplication.h"
#include "support/SoundManager.h"
#else
#include "engine/backend/headless/HeadlessRenderer.h"
#endif
#ifdef GLIMMERBY_HAVE_GALLERY
#include "app/GalleryScene.h"
#endif

namespace {

engine::Scene* createFirstScene(const app::AppOptions& options) {
#ifdef GLIMMERBY_HAVE_GALLERY
    if (options.gallery) return app::createGalleryScene();
#else
    if (options.gallery) engine::logWarning("this build has no gallery yet; showing the default scene");
#endif
    return app::createDefaultScene();
}

void setUpResources(const app::AppOptions& options) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!options.assets.empty()) {
        files->setSearchRoots({options.assets});
    } else {
        files->setSearchRoots({"assets", GLIMMERBY_ASSET_DIR});
    }
}

void finishGame() {
    engine::Director::getInstance()->end();
    engine::SettingsStore* settings = engine::SettingsStore::getInstance();
    if (!settings->getPath().empty() && !settings->flush())
        engine::logError("the settings could not be saved to %s", settings->getPath().c_str());
}

#ifdef GLIMMERBY_HAVE_SDL

int runGame(const app::AppOptions& options) {
    engine::SdlApplicationDef def;
    def.headless = options.headless;
    def.frames = options.frames;
    def.screenshotPath = options.screenshot;
    def.settingsPath = options.settings;
    def.audio = !options.headless;
    def.window.width = options.width;
    def.window.height = options.height;
    def.window.software = options.software;
    def.window.vsync = options.vsync;
    // Going to the background pauses the game and its music; coming back resumes
    // both, the music only when the player's music switch is on.
    def.onEnterBackground = [] {
        engine::Director::getInstance()->pause();
        pro::SoundManager::pauseBgMusic();
    };
    def.onEnterForeground = [] {
        engine::Director::getInstance()->resume();
        pro::SoundManager::resumeBgMusic();
    };

    auto application = engine::SdlApplication::create(def);
    if (!application) return 1;
    engine::Director::getInstance()->runWithScene(createFirstScene(options));
    const int rc = application->run();
    finishGame();
    return rc;
}

#else

int runGame(const app::AppOptions& options) {
    if (!options.headless) {
        std::fprintf(
            stderr,
            "glimmerby: this build has no window (configure with -DGLIMMERBY_SDL=ON); use --headless\n");
        return 2;
    }
    if (!options.screenshot.empty()) {
        std::fprintf(stderr,
                     "glimmerby: screenshots need the desktop backend (configure with -DGLIMMERBY_SDL=ON)\n");
        return 2;
    }
    engine::HeadlessRenderer renderer;
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(&renderer);
    director->runWithScene(createFirstScene(options));
    director->stepFrames(options.frames);
    engine::logInfo("headless: %d frames, %d draw calls in the last", renderer.stats().frames,
                    renderer.stats().drawCalls);
    director->setRenderer(nullptr);
    finishGame();
    return 0;
}

#endif

}  // namespace

int main(int argc, char** argv) {
    app::AppOptions options;
    std::string error;
    if (!app::parseAppOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "glimmerby: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::appUsage(), stdout);
        return 0;
    }
    setUpResources(options);
    return runGame(options);
}
