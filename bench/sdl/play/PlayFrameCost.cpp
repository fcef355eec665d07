// What a frame of real play costs: the game started as the program starts it,
// the level map with a level's play scene on top, the game's own hint moves
// played one after the other, and every frame (the director's step with the
// whole game's logic, the drawing, a wait for the GPU) timed while the board is
// busy with the cascades those moves set off, until the level ends (won or out
// of moves) or the frames are up. 1280 x 720 offscreen through
// the OpenGL ES 2 renderer (on a machine without a GPU: Mesa's software
// rasteriser through EGL).
//
//   glimmerby_play_bench [--level N] [--seed S] [--frames F] [--logic-only] [--fill]
//
// --logic-only plays the very same game without drawing (the renderer is taken
// away), which tells how much of a frame is the game's own work. --fill adds
// the busy frames' fill per picture, largest first.
//
// Mesa's software rasteriser runs on 4 threads (LP_NUM_THREADS=4, unless the
// caller sets it), so that the figure does not depend on the machine's cores.
// Beside the times it prints the draw calls and the pixels filled per frame,
// which do not depend on the machine's load either.
//
// Prints the 50th and 99th percentile of the busy frames in milliseconds and
// the resident memory of the level in play when the frames are up and the peak
// of the process (the opening holds the map's pictures, the play screen's and
// the dialog sheet at once), each against its target (p99 at most 12 ms, at
// most 120 MB in play, a peak of at most 150 MB): "met" or "OUTSIDE TARGET". Exit code 0 when it
// measured (a missed target is a finding, not a failure), 1 when it could not.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../common/OffscreenGame.h"
#include "app/GameStartup.h"
#include "app/PlayScript.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FontRasterizer.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/backend/sdl/GlesRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/TtfFontRasterizer.h"
#include "level/GameState.h"
#include "level/LevelManager.h"
#include "meta/LevelSelectScene.h"
#include "play/MatchGameLayer.h"

namespace {

constexpr double kTargetP99Ms = 12.0;
constexpr double kTargetPeakMB = 150.0;
constexpr double kTargetInPlayMB = 120.0;
constexpr int kMaxOpeningFrames = 60 * 60;  // the first move must come within a minute of game time

struct Options {
    int level = 1;
    unsigned seed = 1;
    int frames = 1800;  // 30 s of game time after the first move
    bool logicOnly = false;
    bool fill = false;
};

template <class T>
bool parseNumber(const char* text, T* out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, *out);
    return ec == std::errc() && ptr == end;
}

bool parseOptions(int argc, char** argv, Options* o) {
    int i = 1;
    while (i < argc) {
        const std::string arg = argv[i];
        if (arg == "--logic-only") {
            o->logicOnly = true;
            i += 1;
            continue;
        }
        if (arg == "--fill") {
            o->fill = true;
            i += 1;
            continue;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        bool ok = false;
        if (arg == "--level")
            ok = parseNumber(value, &o->level) && o->level >= 1;
        else if (arg == "--seed")
            ok = parseNumber(value, &o->seed);
        else if (arg == "--frames")
            ok = parseNumber(value, &o->frames) && o->frames >= 10;
        if (!ok) {
            std::fprintf(
                stderr,
                "usage: glimmerby_play_bench [--level N] [--seed S] [--frames F >= 10] [--logic-only] "
                "[--fill]\n");
            return false;
        }
        i += 2;
    }
    return true;
}

double peakResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::string pictureName(const engine::Texture2D* texture) {
    if (!texture->getPath().empty()) return texture->getPath();
    return "(made in memory, " + std::to_string(texture->getPixelsWide()) + " x " +
           std::to_string(texture->getPixelsHigh()) + ")";
}

// "VmRSS: 120.3, RssAnon: 80.1, ..." from /proc/self/status, in MB; `rss`
// (when given) gets VmRSS.
std::string residentNow(double* rss = nullptr) {
    std::ifstream in("/proc/self/status");
    std::string line, out;
    for (const char* key : {"VmRSS:", "RssAnon:", "RssFile:", "RssShmem:"}) {
        in.clear();
        in.seekg(0);
        while (std::getline(in, line))
            if (line.rfind(key, 0) == 0) {
                const double kb = std::strtod(line.c_str() + std::strlen(key), nullptr);
                if (rss && std::strcmp(key, "VmRSS:") == 0) *rss = kb / 1024.0;
                char buf[64];
                std::snprintf(buf, sizeof buf, "%s%s %.1f", out.empty() ? "" : ", ", key, kb / 1024.0);
                out += buf;
            }
    }
    return out;
}

const char* verdict(bool met) { return met ? "met" : "OUTSIDE TARGET"; }

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, &options)) return 1;
    setenv("LP_NUM_THREADS", "4", 0);  // read when the GL context is made
    engine::FileUtils::getInstance()->setSearchRoots({GLIMMERBY_ASSET_DIR});
    benchgame::OffscreenGame game;
    if (!game.open("glimmerby_play_bench")) return 1;
    engine::Director* director = engine::Director::getInstance();
    engine::GlesRenderer* gles = game.gles;

    std::string error;
    if (!app::startGame(app::StartupDef{options.seed}, &error)) {
        std::fprintf(stderr, "glimmerby_play_bench: %s\n", error.c_str());
        return 1;
    }
    if (options.level > pro::LevelManager::getInstance()->getLevelCount()) {
        std::fprintf(stderr, "glimmerby_play_bench: there is no level %d\n", options.level);
        return 1;
    }
    director->runWithScene(LevelSelectScene::createScene());
    director->mainLoop();  // the map enters
    LevelSelectScene::_instance->startLevel(options.level);

    std::vector<app::ScriptMove> moves;
    (void)app::parsePlayScript("hint*1000", &moves, &error);
    app::PlayScript script(std::move(moves));
    script.install();
    if (options.logicOnly) director->setRenderer(nullptr);
    auto frame = [&] {
        director->mainLoop();
        if (!options.logicOnly) gles->finish();
    };
    for (int i = 0; i < kMaxOpeningFrames && script.played() == 0; ++i) frame();
    if (script.played() == 0) {
        std::fprintf(stderr, "glimmerby_play_bench: level %d took no move within a minute\n", options.level);
        return 1;
    }

    gles->setRecordFill(options.fill);
    std::vector<double> busy;
    double drawCalls = 0, pixels = 0, blended = 0, cleared = 0;
    std::map<std::string, std::pair<double, double>> byPicture;  // pixels, draw calls over the busy frames
    int idle = 0;
    for (int i = 0; i < options.frames && !director->isEnded() && !GameState::_isEnded; ++i) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        MatchGameLayer* field = app::findNode<MatchGameLayer>(director->getRunningScene());
        if (!field || field->isWaitingForInput()) {
            ++idle;
            continue;
        }
        busy.push_back(ms);
        const engine::GlesRenderer::Stats& stats = gles->stats();
        drawCalls += stats.drawCalls;
        pixels += stats.pixelsFilled;
        blended += stats.pixelsBlended;
        cleared += stats.pixelsCleared;
        for (const engine::GlesRenderer::FillShare& share : gles->fillShares()) {
            auto& sum = byPicture[share.texture ? pictureName(share.texture) : "(solid, stencil)"];
            sum.first += share.pixels;
            sum.second += share.drawCalls;
        }
    }
    const int played = script.played();
    script.uninstall();

    const double p50 = benchgame::percentile(busy, 50.0);
    const double p99 = benchgame::percentile(busy, 99.0);
    const double peak = peakResidentMB();
    std::printf("play frame cost: level %d, seed %u, %s\n", options.level, options.seed,
                game.describe().c_str());
    std::printf("frames: %zu with the board busy, %d waiting for input; %d moves played%s\n", busy.size(),
                idle, played, GameState::_isEnded ? " (the level ended)" : "");
    if (options.logicOnly) {
        // Nothing drawn: the figures say what the game's own work costs; the
        // targets are for whole frames.
        std::printf("frame time (logic only, nothing drawn, busy frames): p50 %.2f ms, p99 %.2f ms\n", p50,
                    p99);
        std::printf("peak resident memory: %.1f MB (nothing uploaded for drawing)\n", peak);
    } else {
        std::printf(
            "frame time (logic + drawing, busy frames): p50 %.2f ms, p99 %.2f ms; target p99 <= %.0f ms: "
            "%s\n",
            p50, p99, kTargetP99Ms, verdict(!busy.empty() && p99 <= kTargetP99Ms));
        std::printf("peak resident memory: %.1f MB; target <= %.0f MB: %s\n", peak, kTargetPeakMB,
                    verdict(peak <= kTargetPeakMB));
        double inPlay = 0;
        const std::string split = residentNow(&inPlay);
        std::printf("resident memory in play at the end: %.1f MB; target <= %.0f MB: %s (%s)\n", inPlay,
                    kTargetInPlayMB, verdict(inPlay > 0 && inPlay <= kTargetInPlayMB), split.c_str());
        int textures = 0;
        const double textureBytes = gles->residentTextureBytes(&textures);
        std::printf("of it, %d textures uploaded: %.1f MB in the driver\n", textures,
                    textureBytes / 1048576.0);
        const double frames = busy.empty() ? 1.0 : double(busy.size());
        const double screen = double(game.window->getPixelWidth()) * double(game.window->getPixelHeight());
        std::printf(
            "per busy frame: %.1f draw calls, %.2f M pixels filled (%.2f screens), %.2f M of them "
            "blended; %.2f screens cleared\n",
            drawCalls / frames, pixels / frames / 1e6, pixels / frames / screen, blended / frames / 1e6,
            cleared / frames / screen);
        if (options.fill) {
            std::vector<std::pair<std::string, std::pair<double, double>>> rows(byPicture.begin(),
                                                                                byPicture.end());
            std::sort(rows.begin(), rows.end(),
                      [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
            for (const auto& [name, sum] : rows)
                std::printf("  %8.3f screens  %5.1f draws  %s\n", sum.first / frames / screen,
                            sum.second / frames, name.c_str());
        }
    }
    std::printf("machine: %d cores, load average %s\n", SDL_GetCPUCount(), benchgame::loadAverage().c_str());

    game.close();
    app::stopGame();
    return busy.empty() ? 1 : 0;
}
