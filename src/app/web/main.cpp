// The game in a browser page: the assets come from the page's data file (mounted
// at /assets), the settings live in the browser's IndexedDB (mounted at
// /settings and synced back after each save), and the splash, title and level map
// run as on the desktop, stepped by requestAnimationFrame.
//
// The page (web/index.html) may ask for a first screen in its address:
// "?level=3" opens level 3 over the map, "?open=title" / "?open=map" those screens.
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
#include "level/LevelManager.h"

namespace {

constexpr const char* kSettingsFolder = "/settings";
constexpr const char* kSettingsPath = "/settings/settings.json";

std::unique_ptr<engine::WebApplication> gApplication;

// The page's query value for `name` ("" when absent); only short plain values.
std::string queryValue(const char* name) {
    char* value = reinterpret_cast<char*>(EM_ASM_INT(
        {
            const v = new URLSearchParams(window.location.search).get(UTF8ToString($0));
            return v == = null ? 0 : allocateUTF8(v.slice(0, 32));
        },
        name));
    if (!value) return {};
    std::string out(value);
    std::free(value);
    return out;
}

void fail(const std::string& why) {
    std::fprintf(stderr, "glimmerby: %s\n", why.c_str());
    EM_ASM(
        {
            if (Module.onGameFailed) Module.onGameFailed(UTF8ToString($0));
        },
        why.c_str());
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
    EM_ASM({
        if (Module.settingsSyncing) {
            Module.settingsSyncAgain = true;
            return;
        }
        const sync = () = > {
            Module.settingsSyncing = true;
            FS.syncfs(
                false, (err) = > {
                    Module.settingsSyncing = false;
                    if (err) console.warn('glimmerby: the settings were not stored in IndexedDB: ' + err);
                    if (Module.settingsSyncAgain) {
                        Module.settingsSyncAgain = false;
                        sync();
                    }
                });
        };
        sync();
    });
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
    def.onFirstFrame = [] {
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    };
    gApplication = engine::WebApplication::create(def);
    if (!gApplication) return fail("this browser gives no WebGL: the game cannot be drawn");
    if (!app::startGame(app::StartupDef{}, &error)) return fail(error);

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

// Steps the director so far (the page's test reads it).
EMSCRIPTEN_KEEPALIVE long glimmerby_web_steps() { return gApplication ? gApplication->steps() : 0; }

}  // extern "C"

int main() {
    // The settings folder is IndexedDB's; its contents are copied in before the
    // game starts so that the store reads the saved file.
    EM_ASM(
        {
            let mounted = false;
            try {
                FS.mkdir(UTF8ToString($0));
                FS.mount(IDBFS, {}, UTF8ToString($0));
                mounted = true;
            } catch (e) {
                console.warn('glimmerby: IndexedDB cannot be mounted: ' + e);
            }
            if (!mounted) {
                Module._glimmerby_web_start(0);
                return;
            }
            FS.syncfs(
                true, (err) = > {
                    if (err)
                        console.warn('glimmerby: the saved settings could not be read from IndexedDB: ' +
                                     err);
                    Module._glimmerby_web_start(err ? 0 : 1);
                });
        },
        kSettingsFolder);
    return 0;
}
