// What a frame of the level map costs while the player flings it: the game
// started as the program starts it on a catalogue of 200 levels (names only: the
// map never opens a level here) with the first 150 passed, the map entered at
// level 1, then flings to the right, each a short drag of the finger let go so
// that the map glides on, until level 110 has gone by, and flings back to the
// start; every frame (the director's step, the drawing, a wait for the GPU) is
// timed. 1280 x 720 offscreen through the OpenGL ES 2 renderer (Mesa's software
// rasteriser on a machine without a GPU).
//
//   glimmerby_map_bench [--rounds N]
//
// Prints the 50th and 99th percentile of the frames in milliseconds against the
// target (p99 at most 8 ms), the resident memory after the first round and after
// the last (it must stay flat: the pieces are moved, not made anew) and how many
// levels went by. Exit code 0 when it measured (a missed target is a finding, not
// a failure), 1 when it could not.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../common/OffscreenGame.h"
#include "app/GameStartup.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/backend/sdl/GlesRenderer.h"
#include "meta/GameData.h"
#include "meta/LevelSelectScene.h"

namespace {

constexpr double kTargetP99Ms = 8.0;
constexpr double kFlatMB = 2.0;  // growth between the first and the last round still called flat
constexpr int kCatalogue = 200;
constexpr int kPassed = 150;
constexpr int kFarLevel = 110;
constexpr int kDragSteps = 6;
constexpr float kDragPerStep = 70.0f;  // points a frame step: a brisk fling

double residentMB() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(in >> pages >> resident)) return 0.0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A catalogue of `count` level names in a folder of its own; the folder's path.
std::string writeCatalogue(int count) {
    std::string folder = (std::filesystem::temp_directory_path() / "glimmerby-map-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return {};
    std::filesystem::create_directories(folder + "/match_data/level");
    std::ofstream out(folder + "/match_data/level/levels.txt");
    out << "{\"levels\": [";
    for (int i = 1; i <= count; ++i) out << (i > 1 ? "," : "") << "{\"name\": \"L" << i << "\"}";
    out << "]}";
    return folder;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        const bool ok =
            !std::strcmp(argv[i], "--rounds") && i + 1 < argc &&
            std::from_chars(argv[i + 1], argv[i + 1] + std::strlen(argv[i + 1]), rounds).ec == std::errc() &&
            rounds >= 1;
        if (!ok) {
            std::fprintf(stderr, "usage: glimmerby_map_bench [--rounds N >= 1]\n");
            return 1;
        }
        ++i;
    }
    const std::string catalogue = writeCatalogue(kCatalogue);
    if (catalogue.empty()) {
        std::fprintf(stderr, "glimmerby_map_bench: no temporary folder for the catalogue\n");
        return 1;
    }
    engine::FileUtils::getInstance()->setSearchRoots({catalogue, GLIMMERBY_ASSET_DIR});
    benchgame::OffscreenGame game;
    if (!game.open("glimmerby_map_bench")) return 1;
    engine::Director* director = engine::Director::getInstance();
    engine::GlesRenderer* gles = game.gles;

    std::string error;
    if (!app::startGame(app::StartupDef{1u}, &error)) {
        std::fprintf(stderr, "glimmerby_map_bench: %s\n", error.c_str());
        return 1;
    }
    GameData* data = GameData::getInstance();
    while (data->getTopLevel() <= kPassed)
        data->onLevelPass(data->getTopLevel(), 100, 1 + data->getTopLevel() % 3);
    data->markRateDialogShown();  // no rate prompt over the map
    director->runWithScene(LevelSelectScene::createScene());
    director->mainLoop();
    LevelSelectScene* map = LevelSelectScene::_instance;
    engine::ScrollView* view = map->getScrollView();
    view->setContentOffset(engine::Vec2(0, 0));

    std::vector<double> frames;
    auto frame = [&] {
        const auto start = std::chrono::steady_clock::now();
        director->mainLoop();
        gles->finish();
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    };
    engine::EventDispatcher* touches = director->getEventDispatcher();
    // One fling: the finger drags across the middle of the map and lets go; then
    // the map glides until it rests.
    auto fling = [&](float direction) {
        const engine::Vec2 from(640.0f - direction * 200.0f, 560.0f);
        touches->touchBegan(1, from);
        for (int s = 1; s <= kDragSteps; ++s) {
            touches->touchMoved(1, from + engine::Vec2(direction * kDragPerStep * float(s), 0));
            frame();
        }
        touches->touchEnded(1, from + engine::Vec2(direction * kDragPerStep * kDragSteps, 0));
        for (int s = 0; s < 600 && view->isScrolling(); ++s) frame();
    };
    const float far = -(map->getOffsetForLevel(kFarLevel) + map->getSeg0Width());
    int flings = 0;
    double afterFirst = 0.0;
    for (int r = 0; r < rounds; ++r) {
        while (view->getContentOffset().x > far && flings < 10000) {
            fling(-1.0f);
            ++flings;
        }
        while (view->getContentOffset().x < -1.0f && flings < 10000) {
            fling(1.0f);
            ++flings;
        }
        if (r == 0) afterFirst = residentMB();
    }
    const double afterLast = residentMB();
    const double p50 = benchgame::percentile(frames, 50.0);
    const double p99 = benchgame::percentile(frames, 99.0);
    std::printf("map fling cost: %s\n", game.describe().c_str());
    std::printf("%d rounds to level %d and back, %d flings, %zu frames; %zu pieces on the map\n", rounds,
                kFarLevel, flings, frames.size(), map->getSegments().size());
    std::printf("frame time (logic + drawing): p50 %.2f ms, p99 %.2f ms; target p99 <= %.0f ms: %s\n", p50,
                p99, kTargetP99Ms, p99 <= kTargetP99Ms ? "met" : "OUTSIDE TARGET");
    std::printf(
        "resident memory: %.1f MB after the first round, %.1f MB after the last; flat (within %.0f MB): %s\n",
        afterFirst, afterLast, kFlatMB, afterLast - afterFirst <= kFlatMB ? "yes" : "NO");

    std::printf("machine: %d cores, load average %s\n", SDL_GetCPUCount(), benchgame::loadAverage().c_str());
    game.close();
    app::stopGame();
    std::error_code ignored;
    std::filesystem::remove_all(catalogue, ignored);
    return frames.empty() ? 1 : 0;
}
