// What the cascade search costs on a full 9 x 12 board: the play field's loop
// asks the board for an explosion step every frame it is not busy, and on a
// settled board that step scores all 108 cells as group centres, ranks them and
// takes the groups the ranking finds. The budget for a Release build is 20 us
// per search.
//
//   CascadeSearch/Settled       explodeCandies on a settled board full of pairs
//   and
//                               no group: the search of every quiet frame
//   CascadeSearch/ScoreAndRank  scoring and ranking alone on a board with
//   several
//                               groups waiting (lines, an L, a square, a five)
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "board/Board.h"
#include "board/ScoreTables.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "level/Level.h"
#include "play/MatchGameLayer.h"
#include "support/Math.h"

namespace {

using engine::Director;

// A one-board level of 9 x 12 plain cells without spawners, filled with
// candies.
std::string fullLevel() {
    std::string rows;
    std::string layout;
    for (int r = 0; r < kBoardRows; ++r) {
        rows += r ? ",[" : "[";
        layout += r ? ",[" : "[";
        for (int c = 0; c < kBoardCols; ++c) {
            rows += c ? ",1" : "1";
            layout += c ? ",1" : "1";
        }
        rows += "]";
        layout += "]";
    }
    return R"({"movecount": 20, "targets": [{"target": 0, "count": 0}, {"target": 0, "count": 0},)"
           R"({"target": 0, "count": 0}], "scores": [1000, 2000, 3000],)"
           R"("colors": [1, 10, 2, 10, 3, 10, 4, 10, 5, 10],)"
           R"("boards": [{"map": [)" +
           rows + R"(], "layout": [)" + layout + "]}]}";
}

// The play field of that level in a running headless scene; the candies are
// then recoloured by a picture so that the benchmark sees the same board every
// run.
class FullBoard {
public:
    explicit FullBoard(const char* const* picture) {
        Director* director = Director::getInstance();
        director->reset();
        director->setRenderer(nullptr);
        engine::FileUtils::getInstance()->setSearchRoots({std::string(GLIMMERBY_SOURCE_DIR) + "/assets"});
        // The element sheets, as the game loads them at start-up.
        SpawnManager::loadSheets();
        pro::Math::seed(1);
        // The element sheets and pools the game loads at start, so that the
        // pieces find their frames (without them every brick logs a missing one).
        SpawnManager::getInstance()->preloadResources();
        scene_ = engine::Scene::create();
        director->runWithScene(scene_);
        director->stepFrames(1);
        level_ = std::make_unique<Level>();
        if (!level_->initWithText(1, fullLevel(), "benchmark level")) {
            error = level_->getLoadError();
            return;
        }
        layer_ = MatchGameLayer::create(level_.get(), nullptr);
        if (!layer_) return;
        scene_->addChild(layer_);
        board = layer_->board;
        layer_->enableBoard(board, true);
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c)
                if (CandySprite* e = board->getCandy(r, c)) {
                    e->kind.color = static_cast<CandyColor>(picture[r][c] - '0');
                    e->state = ElementState::Idle;
                }
    }
    ~FullBoard() {
        if (layer_) layer_->removeFromParentAndCleanup(true);
        engine::ReleasePool::getInstance()->clear();
        SpawnManager::getInstance()->clear();
        level_.reset();
        Director::getInstance()->reset();
    }
    FullBoard(const FullBoard&) = delete;
    FullBoard& operator=(const FullBoard&) = delete;

    // Every cell holds a candy.
    bool full() const {
        if (!board) return false;
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c)
                if (!board->getCandy(r, c)) return false;
        return true;
    }

    Board* board = nullptr;
    std::string error;

private:
    engine::Scene* scene_ = nullptr;
    std::unique_ptr<Level> level_;
    MatchGameLayer* layer_ = nullptr;
};

// Pairs everywhere, no three in a line and no square: nothing to explode.
const char* const kPairs[kBoardRows] = {
    "112211221122", "334433443344", "221122112211", "443344334433", "112211221122",
    "334433443344", "221122112211", "443344334433", "112211221122",
};

// Groups waiting: a line of three (row 0), an L (rows 2..4 at the left), a
// square (rows 2..3 in the middle), a line of five (row 7) and a column of four
// (right).
const char* const kGroups[kBoardRows] = {
    "555211221125", "334433443345", "511122112215", "543344334435", "512211551122",
    "534433553344", "221122112211", "443333344433", "112211221122",
};

void CascadeSearch_Settled(benchmark::State& state) {
    FullBoard field(kPairs);
    if (!field.full()) {
        state.SkipWithError(("the full board could not be built: " + field.error).c_str());
        return;
    }
    for (auto _ : state) {
        const bool exploded = field.board->explodeCandies();
        benchmark::DoNotOptimize(exploded);
        if (exploded) {
            state.SkipWithError("the settled board exploded a group");
            return;
        }
    }
}
BENCHMARK(CascadeSearch_Settled)->Name("CascadeSearch/Settled")->Unit(benchmark::kMicrosecond);

void CascadeSearch_ScoreAndRank(benchmark::State& state) {
    FullBoard field(kGroups);
    if (!field.full()) {
        state.SkipWithError(("the full board could not be built: " + field.error).c_str());
        return;
    }
    for (auto _ : state) {
        const int n = field.board->getExplosionPossibilities(g_scoreList, g_rankList);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(g_rankList[0]);
    }
    // The picture must really hold groups, or this measures the quiet case again.
    if (g_scoreList[g_rankList[0]] < 1) state.SkipWithError("the board holds no group");
}
BENCHMARK(CascadeSearch_ScoreAndRank)->Name("CascadeSearch/ScoreAndRank")->Unit(benchmark::kMicrosecond);

}  // namespace
