// The game in a browser page: the assets come from the page's data file (mounted
// at /assets), the settings live in the browser's IndexedDB (mounted at
// /settings and synced back after each save), and the splash, title and level map
// run as on the desktop, stepped by requestAnimationFrame.
//
// The page (web/index.html) may ask for a first screen in its address:
// "?level=3" opens level 3 over the map, "?open=title" / "?open=map" those screens, "?seed=N" fixes the
// game's random seed (the same board every time).
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameStartup.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/backend/web/WebApplication.h"
#include "level/GameState.h"
#include "level/GameTrace.h"
#include "level/LevelManager.h"

// The page's side (web/library.js).
extern "C" {
char* glimmerby_page_query(const char* name);
void glimmerby_page_mount_settings(const char* folder);
void glimmerby_page_store_settings();
void glimmerby_page_first_frame();
void glimmerby_page_failed(const char* why);
}

namespace {

constexpr const char* kSettingsFolder = "/settings";
constexpr const char* kSettingsPath = "/settings/settings.json";

std::unique_ptr<engine::WebApplication> gApplication;

// What the page's test reads of the play: swaps the play field judged and the
// moves left at the last turn's start.
class PageTrace : public GameTrace {
public:
    void onCreate(int, int, const CandyKind&, CreatedBy) override {}
    void onDestroy(int, int, const CandyKind&, ExplosionReason) override {}
    void onCombine(CandyFunction) override {}
    void onTurn(int turn, int movesLeft) override {
        turns = turn;
        this->movesLeft = movesLeft;
    }
    void onShuffle() override {}
    void onSwapJudged(int) override { ++swapsJudged; }

    int swapsJudged = 0;
    int turns = 0;
    int movesLeft = -1;
};
PageTrace gTrace;

// The page's query value for `name` ("" when absent).
std::string queryValue(const char* name) {
    char* value = glimmerby_page_query(name);
    if (!value) return {};
    std::string out(value);
    std::free(value);
    return out;
}

void fail(const std::string& why) {
    std::fprintf(stderr, "glimmerby: %s\n", why.c_str());
    glimmerby_page_failed(why.c_str());
}

// Writes the settings file (atomically, in the page's memory file system) and
// copies what changed to IndexedDB.
void persistSettings() {
    engine::SettingsStore* settings = engine::SettingsStore::getInstance();
    if (settings->getPath().empty()) return;
    if (!settings->flush()) {
        engine::logError("the settings could not be saved to %s", settings->getPath().c_str());
        return;
    }
    glimmerby_page_store_settings();
}

}  // namespace

extern "C" {

// Called by the page once IndexedDB's copy of the settings is in /settings.
EMSCRIPTEN_KEEPALIVE void glimmerby_web_start(int settingsLoaded) {
    engine::FileUtils::getInstance()->setSearchRoots({"/assets"});
    if (settingsLoaded) {
        engine::SettingsStore::getInstance()->setPath(kSettingsPath);
    } else {
        engine::logWarning("no IndexedDB in this page: the settings are kept for this visit only");
    }
    std::string error;
    if (!app::loadCatalogue(&error)) return fail(error);

    engine::WebApplicationDef def;
    def.onEnterBackground = [] {
        app::enterBackground();
        persistSettings();
    };
    def.onEnterForeground = app::enterForeground;
    def.onFirstFrame = [] { glimmerby_page_first_frame(); };
    gApplication = engine::WebApplication::create(def);
    if (!gApplication) return fail("this browser gives no WebGL: the game cannot be drawn");
    GameTrace::setSink(&gTrace);
    app::StartupDef startup;
    const std::string seed = queryValue("seed");  // a fixed board for the page's test
    if (!seed.empty()) startup.seed = unsigned(std::strtoul(seed.c_str(), nullptr, 10));
    if (!app::startGame(startup, &error)) return fail(error);

    app::FirstSceneDef first;
    first.level = std::atoi(queryValue("level").c_str());
    first.open = queryValue("open");
    const int count = pro::LevelManager::getInstance()->getLevelCount();
    if (first.level < 0 || first.level > count) {
        engine::logWarning("there is no level %d: the catalogue has levels 1 to %d; the game starts as usual",
                           first.level, count);
        first.level = 0;
    }
    if (first.open != "" && first.open != "title" && first.open != "map" && first.open != "chapters")
        first.open.clear();
    if (app::runFirstScene(first, &error) != app::FirstSceneResult::Running) return fail(error);
    gApplication->run();
}

// Called by the page every few seconds and when it is hidden or closed.
EMSCRIPTEN_KEEPALIVE void glimmerby_web_persist() { persistSettings(); }

// What the page's test reads: steps of the director so far, the time of the
// last frame's steps and drawing, whether play is halted, swaps judged, the
// moves left at the last turn's start (-1 before the first).
EMSCRIPTEN_KEEPALIVE long glimmerby_web_steps() { return gApplication ? gApplication->steps() : 0; }
EMSCRIPTEN_KEEPALIVE double glimmerby_web_frame_ms() {
    return gApplication ? gApplication->lastFrameMs() : 0.0;
}
EMSCRIPTEN_KEEPALIVE int glimmerby_web_paused() { return GameState::_isPaused ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int glimmerby_web_swaps() { return gTrace.swapsJudged; }
EMSCRIPTEN_KEEPALIVE int glimmerby_web_moves_left() { return gTrace.movesLeft; }

}  // extern "C"

int main() {
    // The settings folder is IndexedDB's; its contents are copied in before the
    // game starts so that the store reads the saved file.
    glimmerby_page_mount_settings(kSettingsFolder);
    return 0;
}
