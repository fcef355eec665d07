// The glimmerby program: the game in a desktop window, or the same frames drawn
// offscreen into PNG files.
//
//   glimmerby                          the splash, the title, then the level map
//   glimmerby --map                    straight to the level map (--title, --chapters, --map-at N)
//   glimmerby --level 3                straight into level 3, its play scene over the map
//   glimmerby --gallery                the developer gallery of every node type
//   glimmerby --headless --level 1 --seed 3 --moves "0,3,D hint*5" --shot 120:a.png --shot 400:b.png
//                                      no display: scripted play, a picture after steps 120 and 400
//
// Exit codes: 0 done, 1 something failed at run time (logged), 2 bad arguments
// (a level the catalogue does not have among them), 128 + the signal when SIGTERM
// or SIGINT ended the run (the settings are saved first, as at a normal end).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GalleryScene.h"
#include "app/GameStartup.h"
#include "app/PlayScript.h"
#include "app/ShotSchedule.h"
#include "bridge/DesktopDevMenu.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/StopSignal.h"
#include "level/LevelManager.h"
#include "level/LevelText.h"
#include "support/SoundManager.h"

#ifdef GLIMMERBY_HAVE_SDL
#include "engine/backend/sdl/SdlApplication.h"
#include "engine/backend/sdl/SdlWindow.h"
#else
#include "engine/backend/headless/HeadlessRenderer.h"
#endif

namespace {

constexpr int kExitRunFailed = 1;
constexpr int kExitBadArguments = 2;

// --level-file: a folder of this run's own, searched before the game's resources,
// whose only file is the level as "match_data/level/1.txt" (in JSON, converted
// when the file is in the text form); every other resource
// (the art, the catalogue) comes from the game's own folders. Removed at the end.
class LevelFileOverlay {
public:
    ~LevelFileOverlay() {
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    bool make(const std::string& levelFile, std::string* error) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "glimmerby-level-file-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            *error = "cannot make a folder for the level file: " + std::string(std::strerror(errno));
            return false;
        }
        root_ = pattern;
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::path(root_) / "match_data/level";
        std::filesystem::create_directories(dir, ec);
        std::string text, json;
        if (ec || !readWhole(levelFile, &text)) {
            *error = levelFile + ": cannot be read" + (ec ? ": " + ec.message() : "");
            return false;
        }
        // A level in the text form plays as the JSON it stands for.
        LevelReport report(levelFile);
        if (!LevelText::asJson(text, &json, report)) {
            *error = report.firstError();
            return false;
        }
        std::ofstream out(dir / "1.txt", std::ios::binary);
        out << json;
        out.flush();
        if (!out) {
            *error = (dir / "1.txt").string() + ": cannot be written";
            return false;
        }
        return true;
    }
    const std::string& root() const { return root_; }

private:
    static bool readWhole(const std::string& path, std::string* out) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::ostringstream ss;
        ss << in.rdbuf();
        *out = std::move(ss).str();
        return !in.bad();
    }

    std::string root_;
};

void setUpResources(const app::AppOptions& options, const LevelFileOverlay& overlay) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> roots;
    if (!overlay.root().empty()) roots.push_back(overlay.root());
    if (!options.assets.empty()) {
        roots.push_back(options.assets);
    } else {
        for (std::string& root : app::defaultAssetRoots(GLIMMERBY_INSTALLED_ASSETS, GLIMMERBY_ASSET_DIR))
            roots.push_back(std::move(root));
    }
    files->setSearchRoots(std::move(roots));
}

void saveSettings() {
    engine::SettingsStore* settings = engine::SettingsStore::getInstance();
    if (!settings->getPath().empty() && !settings->flush())
        engine::logError("the settings could not be saved to %s", settings->getPath().c_str());
}

// The level asked for against the catalogue, before anything is opened: 0, or
// the exit code with the reason printed.
int checkLevel(const app::AppOptions& options) {
    if (options.gallery) return 0;
    std::string error;
    if (!app::loadCatalogue(&error)) {
        std::fprintf(stderr, "glimmerby: %s\n", error.c_str());
        return kExitRunFailed;
    }
    const int count = pro::LevelManager::getInstance()->getLevelCount();
    const int level = options.level > 0 ? options.level : 1;
    if (level > count) {
        std::fprintf(stderr, "glimmerby: there is no level %d: the catalogue has levels 1 to %d\n", level,
                     count);
        return kExitBadArguments;
    }
    return 0;
}

// The game from start-up to its first scene: the managers, then the splash (or
// the screen the options ask for; a level's play scene over the map). 0, or the
// exit code with the reason printed.
int openGame(const app::AppOptions& options) {
    std::string error;
    if (!app::startGame(app::StartupDef{options.seed}, &error)) {
        std::fprintf(stderr, "glimmerby: %s\n", error.c_str());
        return kExitRunFailed;
    }
    const app::FirstSceneResult opened =
        app::runFirstScene(app::FirstSceneDef{options.level, options.open, options.mapLevel}, &error);
    if (opened == app::FirstSceneResult::Running) return 0;
    std::fprintf(stderr, "glimmerby: %s\n", error.c_str());
    return opened == app::FirstSceneResult::NoSuchLevel ? kExitBadArguments : kExitRunFailed;
}

// The scripted moves of --moves (already checked by the option parser).
std::vector<app::ScriptMove> scriptOf(const app::AppOptions& options) {
    std::vector<app::ScriptMove> moves;
    std::string ignored;
    (void)app::parsePlayScript(options.moves, &moves, &ignored);
    return moves;
}

#ifdef GLIMMERBY_HAVE_SDL

// Writes the frame drawn last; the line that says so only when it was written
// (the window has logged why not).
bool savePicture(engine::SdlWindow* window, const char* what, const std::string& path, long step) {
    if (!window->saveScreenshot(path)) return false;
    engine::logInfo("%s: %s after %ld frames", what, path.c_str(), step);
    return true;
}

// Headless steps back to back; the steps a picture is wanted after are drawn
// and written, every other step is only stepped.
bool runOffscreen(engine::SdlWindow* window, const app::AppOptions& options, const app::PlayScript& script) {
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer* renderer = window->getRenderer();
    app::ShotSchedule shots(options.shots, &script);
    bool ok = true;
    for (long step = 1; step <= options.frames && !director->isEnded() && !engine::stopSignal(); ++step) {
        const bool last = step == options.frames;
        director->setRenderer(shots.wantsStep(step) || (last && !options.screenshot.empty()) ? renderer
                                                                                             : nullptr);
        director->mainLoop();
        shots.observe(step);
        for (const app::Shot* shot : shots.takeDue(step))
            ok = savePicture(window, "shot", shot->path, step) && ok;
        if (last && !options.screenshot.empty())
            ok = savePicture(window, "screenshot", options.screenshot, step) && ok;
    }
    director->setRenderer(renderer);
    if (engine::stopSignal()) return ok;  // the pictures not taken yet were stopped, not missed
    for (const std::string& why : shots.missed()) {
        engine::logError("no picture for %s", why.c_str());
        ok = false;
    }
    return ok;
}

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
    def.window.iconPath = engine::FileUtils::getInstance()->fullPathForFilename(app::kIconPicture);
    // Going to the background pauses the game and its music; coming back resumes
    // both, the music only when the player's music switch is on.
    def.onEnterBackground = app::enterBackground;
    def.onEnterForeground = app::enterForeground;

    auto application = engine::SdlApplication::create(def);
    if (!application) return kExitRunFailed;
    app::PlayScript script(scriptOf(options), options.seed.value_or(1));
    int rc = 0;
    if (options.gallery) {
        engine::Director::getInstance()->runWithScene(app::createGalleryScene());
    } else {
        rc = openGame(options);
        script.install();
        if (!options.headless) DesktopDevMenu::install();  // F10: finish purchases and videos by hand
    }
    if (rc == 0) {
        if (options.headless)
            rc = runOffscreen(application->getWindow(), options, script) ? 0 : kExitRunFailed;
        else
            rc = application->run();
    }
    script.uninstall();
    DesktopDevMenu::uninstall();
    engine::Director::getInstance()->end();
    engine::ReleasePool::getInstance()->clear();  // what the start-up made and no step has drained
    saveSettings();
    if (!options.gallery) app::stopGame();
    return rc;
}

#else

int runGame(const app::AppOptions& options) {
    if (!options.headless) {
        std::fprintf(
            stderr,
            "glimmerby: this build has no window (configure with -DGLIMMERBY_SDL=ON); use --headless\n");
        return kExitBadArguments;
    }
    if (!options.screenshot.empty() || !options.shots.empty()) {
        std::fprintf(stderr,
                     "glimmerby: pictures need the desktop backend (configure with -DGLIMMERBY_SDL=ON)\n");
        return kExitBadArguments;
    }
    engine::HeadlessRenderer renderer;
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(&renderer);
    app::PlayScript script(scriptOf(options), options.seed.value_or(1));
    int rc = 0;
    if (options.gallery) {
        director->runWithScene(app::createGalleryScene());
    } else {
        rc = openGame(options);
    }
    if (rc == 0) {
        script.install();
        for (int i = 0; i < options.frames && !director->isEnded() && !engine::stopSignal(); ++i)
            director->mainLoop();
        engine::logInfo("headless: %d frames, %d moves played, %d draw calls in the last",
                        renderer.stats().frames, script.played(), renderer.stats().drawCalls);
    }
    script.uninstall();
    director->end();
    engine::ReleasePool::getInstance()->clear();  // what the start-up made and no step has drained
    director->setRenderer(nullptr);
    saveSettings();
    if (!options.gallery) app::stopGame();
    return rc;
}

#endif

}  // namespace

int main(int argc, char** argv) {
    engine::installStopSignals();
    app::AppOptions options;
    std::string error;
    if (!app::parseAppOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "glimmerby: %s (see --help)\n", error.c_str());
        return kExitBadArguments;
    }
    if (options.help) {
        std::fputs(app::appUsage(), stdout);
        return 0;
    }
    LevelFileOverlay overlay;
    if (!options.levelFile.empty()) {
        if (!overlay.make(options.levelFile, &error)) {
            std::fprintf(stderr, "glimmerby: %s\n", error.c_str());
            return kExitRunFailed;
        }
        options.level = 1;
    }
    setUpResources(options, overlay);
    if (const int rc = checkLevel(options)) return rc;
    const int rc = runGame(options);
    if (const int signal = engine::stopSignal()) {
        std::fprintf(stderr, "glimmerby: stopped by %s\n", engine::stopSignalName(signal));
        return engine::stopExitCode(signal);
    }
    return rc;
}
