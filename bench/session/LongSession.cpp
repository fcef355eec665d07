// A long session: levels played back to back in one process the way the game
// runs them, with the resident memory measured as it goes. From the level map a
// level's start dialog opens and its play button pushes the play scene over the
// map; the game's own hint moves are played through the touch input; then the
// level ends, three in four won (the complete dialog closes and the map opens
// the next level's start dialog), one in four out of moves (given up in the
// out-of-moves offer and the retry dialog), and the play scene pops back to the
// map. After the catalogue's last level the session goes on with the first.
// Every step is drawn through the null renderer, so the drawing's own caches
// are walked too; with --gles (desktop build) one step in --draw-every (default
// 30) is drawn offscreen through OpenGL ES 2 instead, textures and all.
//
//   glimmerby_session [--levels N] [--moves M] [--seed S] [--baseline L] [--max-growth-mb X]
//                     [--gles [--draw-every K]]
//
// Prints the resident memory after level 1, 10, 50, 100, 200, 500, 1000 (those
// that are played) and the last, and the growth from the baseline level
// (default 100, or a fifth of the levels when there are fewer than 500) to the
// last. Exit code 0 when the memory stayed flat (grew less than --max-growth-mb,
// default 5 MB), 1 when it grew more or a level did not go its way (one line on
// stderr that names the level and the step), 2 for a bad command line, 128 + the
// signal when SIGTERM or SIGINT stopped it. Under AddressSanitizer the memory is
// printed but not judged.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/GameStartup.h"
#include "app/PlayScript.h"
#include "candies/SpawnManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/StopSignal.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#ifdef GLIMMERBY_HAVE_SDL
#include "engine/FontRasterizer.h"
#include "engine/backend/sdl/GlesRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/TtfFontRasterizer.h"
#endif
#include "level/GameState.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/LevelCompleteDialog.h"
#include "meta/LevelRetryDialog.h"
#include "meta/LevelSelectScene.h"
#include "meta/LevelStartDialog.h"
#include "meta/OutofMovesDialog.h"
#include "play/GamePlayScene.h"
#include "play/MatchGameLayer.h"

#if defined(__SANITIZE_ADDRESS__)
#define GLIMMERBY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMMERBY_ASAN 1
#endif
#endif

namespace {

// Under AddressSanitizer freed memory waits in a quarantine of hundreds of MB, so
// the resident figure says nothing about the game; the leak checker at exit
// judges instead, and the levels are still played.
#ifdef GLIMMERBY_ASAN
constexpr bool kJudgeMemory = false;
#else
constexpr bool kJudgeMemory = true;
#endif

constexpr int kStepsPerSecond = 60;
constexpr int kMaxWaitSeconds = 120;      // game time any one step of a level may take
constexpr int kDialogEntranceSteps = 30;  // a start dialog slides in before its button is pressed
constexpr int kLostEvery = 4;             // one level in four is lost
const int kSampleLevels[] = {1, 10, 50, 100, 200, 500, 1000};

struct Options {
    int levels = 1000;
    int moves = 3;
    unsigned seed = 1;
    int baseline = 0;  // 0: 100, or levels / 5 for a short session
    double maxGrowthMB = 5.0;
    bool gles = false;
    int drawEvery = 30;  // with gles: one step in this many is drawn
};

struct Sample {
    int level;
    double residentMB;
};

template <class T>
bool parseNumber(const std::string& text, T* out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// False with the reason for a bad command line.
bool parseOptions(int argc, char** argv, Options* o, std::string* error) {
    for (int i = 1; i < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--gles") {
#ifdef GLIMMERBY_HAVE_SDL
            o->gles = true;
            --i;  // no value
            continue;
#else
            *error = "--gles needs the desktop build (configure with -DGLIMMERBY_SDL=ON)";
            return false;
#endif
        }
        if (i + 1 >= argc) {
            *error = arg + " needs a value";
            return false;
        }
        const std::string v = argv[i + 1];
        bool ok = false;
        if (arg == "--levels")
            ok = parseNumber(v, &o->levels) && o->levels >= 1;
        else if (arg == "--moves")
            ok = parseNumber(v, &o->moves) && o->moves >= 0;
        else if (arg == "--seed")
            ok = parseNumber(v, &o->seed);
        else if (arg == "--baseline")
            ok = parseNumber(v, &o->baseline) && o->baseline >= 1;
        else if (arg == "--max-growth-mb")
            ok = parseNumber(v, &o->maxGrowthMB) && o->maxGrowthMB > 0;
        else if (arg == "--draw-every")
            ok = parseNumber(v, &o->drawEvery) && o->drawEvery >= 1;
        else {
            *error = "unknown option '" + arg + "'";
            return false;
        }
        if (!ok) {
            *error = arg + ": '" + v + "' is out of range or not a number";
            return false;
        }
    }
    if (o->baseline == 0) o->baseline = o->levels >= 500 ? 100 : std::max(1, o->levels / 5);
    if (o->baseline >= o->levels) {
        *error = "--baseline must come before the last level";
        return false;
    }
    return true;
}

// Resident memory of this process now, from /proc/self/statm (pages).
double residentMB() {
    std::ifstream in("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(in >> size >> resident)) return 0.0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
GamePlayScene* playScene() { return app::findNode<GamePlayScene>(running()); }

class Session {
public:
    // `renderer`: what the drawn steps draw with (every step, or one in
    // options.drawEvery with gles).
    Session(const Options& options, engine::Renderer* renderer, std::function<void()> finishFrame)
        : options_(options), renderer_(renderer), finishFrame_(std::move(finishFrame)) {}

    // Plays every level; false with the reason in *error.
    bool run(std::vector<Sample>* samples, int* won, std::string* error) {
        engine::Director* director = engine::Director::getInstance();
        director->runWithScene(LevelSelectScene::createScene());
        if (!step()) return stopped(error);
        const int count = pro::LevelManager::getInstance()->getLevelCount();
        for (int i = 0; i < options_.levels; ++i) {
            const int number = i % count + 1;
            const bool lose = i % kLostEvery == kLostEvery - 1;
            if (!playLevel(number, lose, error)) {
                *error = "level " + std::to_string(i + 1) + " (catalogue level " + std::to_string(number) +
                         "): " + *error;
                return false;
            }
            if (!lose) ++*won;
            const int played = i + 1;
            if (std::find(std::begin(kSampleLevels), std::end(kSampleLevels), played) !=
                    std::end(kSampleLevels) ||
                played == options_.baseline || played == options_.levels)
                samples->push_back({played, residentMB()});
        }
        return true;
    }

    long long steps() const { return steps_; }

private:
    bool step() {
        if (engine::stopSignal()) return false;
        engine::Director* director = engine::Director::getInstance();
        const bool drawn = !options_.gles || steps_ % options_.drawEvery == 0;
        director->setRenderer(drawn ? renderer_ : nullptr);
        director->mainLoop();
        if (drawn && finishFrame_) finishFrame_();  // the driver draws what it was given, as a present would
        ++steps_;
        return true;
    }

    bool stopped(std::string* error) {
        *error = std::string("stopped by ") + engine::stopSignalName(engine::stopSignal());
        return false;
    }

    // Steps until `done` holds; false (with `what` as the reason) after the
    // longest wait or on a stop.
    bool waitFor(const std::function<bool()>& done, const char* what, std::string* error) {
        for (int i = 0; i < kMaxWaitSeconds * kStepsPerSecond; ++i) {
            if (done()) return true;
            if (!step()) return stopped(error);
        }
        *error = std::string(what) + " did not happen within " + std::to_string(kMaxWaitSeconds) +
                 " s of game time";
        return false;
    }

    bool steps(int n, std::string* error) {
        for (int i = 0; i < n; ++i)
            if (!step()) return stopped(error);
        return true;
    }

    bool playLevel(int number, bool lose, std::string* error) {
        GameData* data = GameData::getInstance();
        if (data->getEnergy() < 1) data->plusEnergy(-2147483647);  // the player buys a refill

        // After a won level the map has opened the next one's start dialog.
        LevelStartDialog* start = app::findNode<LevelStartDialog>(running());
        if (!start || !Level::getCurrent() || Level::getCurrent()->number != number) {
            if (start) start->close();
            LevelSelectScene::_instance->onSelectLevelIndex(number);
            start = app::findNode<LevelStartDialog>(running());
            if (!start) {
                *error = "the map opened no start dialog";
                return false;
            }
        }
        if (!steps(kDialogEntranceSteps, error)) return false;
        start->play();

        MatchGameLayer* field = nullptr;
        if (!waitFor(
                [&] {
                    field = app::findNode<MatchGameLayer>(running());
                    return field && field->isWaitingForInput();
                },
                "the play scene taking its first move", error))
            return false;

        std::vector<app::ScriptMove> moves;
        std::string ignored;
        (void)app::parsePlayScript("hint*" + std::to_string(std::max(1, options_.moves)), &moves, &ignored);
        if (options_.moves == 0) moves.clear();
        app::PlayScript script(std::move(moves), options_.seed + static_cast<unsigned>(steps_));
        script.install();
        const bool played = waitFor(
            [&] {
                GamePlayScene* play = playScene();
                return !play || (script.done() && play->getMatchLayer()->isWaitingForInput()) ||
                       GameState::_isEnded;
            },
            "the hint moves", error);
        script.uninstall();
        if (!played) return false;

        const engine::KeyCode end = lose ? GamePlayScene::kKeyNoMovesLeft : GamePlayScene::kKeyForceWin;
        GamePlayScene* play = playScene();
        if (play && !GameState::_isEnded) play->onKeyReleased(end);
        if (!finishLevel(end, error)) return false;
        return waitFor(
            [] { return !playScene() && engine::Director::getInstance()->getSceneStackSize() == 1; },
            "the way back to the map", error);
    }

    // Answers the end dialogs as a player would until the play scene leaves. When the
    // play field takes input again the level did not end: an extra-moves candy hit by
    // the last cascade gave moves back after the key took them, so the key goes again.
    bool finishLevel(engine::KeyCode end, std::string* error) {
        return waitFor(
            [end] {
                GamePlayScene* play = playScene();
                if (!play) return true;
                if (play->getMatchLayer()->isWaitingForInput()) play->onKeyReleased(end);
                if (auto* offer = play->findDialog<OutofMovesDialog>(); offer && !offer->isClosing())
                    offer->quit();
                if (auto* retry = play->findDialog<LevelRetryDialog>(); retry && !retry->isClosing())
                    retry->close();
                if (auto* done = play->findDialog<LevelCompleteDialog>(); done && !done->isClosing())
                    done->close();
                return false;
            },
            "the level's end", error);
    }

    Options options_;
    engine::Renderer* renderer_;
    std::function<void()> finishFrame_;  // after a drawn step; may be empty
    long long steps_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    engine::installStopSignals();
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "glimmerby_session: %s\n", error.c_str());
        return 2;
    }
    engine::setLogSink([](engine::LogLevel, const std::string&) {});  // the host's and the game's chatter
    engine::FileUtils::getInstance()->setSearchRoots({GLIMMERBY_ASSET_DIR});
    engine::HeadlessRenderer nullRenderer;
    engine::Renderer* renderer = &nullRenderer;
    std::function<void()> finishFrame;
#ifdef GLIMMERBY_HAVE_SDL
    std::unique_ptr<engine::SdlWindow> window;
    std::shared_ptr<engine::TtfFontRasterizer> fonts;
    if (options.gles) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);  // no display needed
        engine::SdlWindowDef def;
        def.offscreen = true;
        def.vsync = false;
        def.width = 1280;
        def.height = 720;
        window = engine::SdlWindow::create(def);
        if (!window || !window->getGlesRenderer()) {
            std::fprintf(stderr, "glimmerby_session: no OpenGL ES 2 context offscreen\n");
            return 1;
        }
        renderer = window->getGlesRenderer();
        finishFrame = [gles = window->getGlesRenderer()] { gles->finish(); };
        engine::Director::getInstance()->setFrameSize(
            {float(window->getPixelWidth()), float(window->getPixelHeight())});
        fonts = engine::TtfFontRasterizer::create();
        if (fonts) engine::FontRasterizer::set(fonts);
    }
#endif
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(renderer);
    if (!app::startGame(app::StartupDef{options.seed}, &error)) {
        std::fprintf(stderr, "glimmerby_session: %s\n", error.c_str());
        return 1;
    }

    const auto began = std::chrono::steady_clock::now();
    std::vector<Sample> samples;
    int won = 0;
    Session session(options, renderer, finishFrame);
    const bool ok = session.run(&samples, &won, &error);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    director->end();
    engine::ReleasePool::getInstance()->clear();
    director->setRenderer(nullptr);
    app::stopGame();
#ifdef GLIMMERBY_HAVE_SDL
    if (fonts) engine::FontRasterizer::set(nullptr);
#endif
    if (!ok) {
        if (const int signal = engine::stopSignal()) {
            std::fprintf(stderr, "glimmerby_session: stopped by %s\n", engine::stopSignalName(signal));
            return engine::stopExitCode(signal);
        }
        std::fprintf(stderr, "glimmerby_session: %s\n", error.c_str());
        return 1;
    }

    std::printf("levels: %d (%d won, %d lost), %lld steps (%.0f s of game time) in %.1f s\n", options.levels,
                won, options.levels - won, session.steps(), double(session.steps()) / kStepsPerSecond,
                seconds);
    double baseline = 0.0, last = 0.0;
    for (const Sample& s : samples) {
        std::printf("resident after level %d: %.1f MB\n", s.level, s.residentMB);
        if (s.level == options.baseline) baseline = s.residentMB;
        last = s.residentMB;
    }
    const double growth = last - baseline;
    const bool flat = growth < options.maxGrowthMB || !kJudgeMemory;
    std::printf("growth from level %d to level %d: %+.2f MB (limit %.2f MB): %s\n", options.baseline,
                options.levels, growth, options.maxGrowthMB,
                !kJudgeMemory ? "not judged under AddressSanitizer"
                : flat        ? "flat"
                              : "GROWING");
    if (!flat)
        std::fprintf(stderr, "glimmerby_session: resident memory grew %.2f MB from level %d to level %d\n",
                     growth, options.baseline, options.levels);
    return flat ? 0 : 1;
}
