// What one refill costs on a full 9 x 12 board: the level "board/refill_full.txt"
// (every cell, plain candies of five colours, a source on top of every column) is
// built headless with its play field; each iteration takes a pattern of candies off
// the board, as an explosion would, and times one Board::dropCandies — every fall
// worked out, every new element spawned from the pools and every moved element's
// animation started. Between iterations, untimed, the moved elements are stopped and
// put back at rest so that the next refill finds the same board.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/CandySource.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "level/Level.h"
#include "play/MatchGameLayer.h"
#include "support/Math.h"

namespace {

// The play field of the fixture level inside a running headless scene, with the
// element sheets loaded as at start-up. Log lines are counted, not printed.
class RefillBoard {
public:
    RefillBoard() {
        previousSink_ = engine::setLogSink([this](engine::LogLevel, const std::string&) { ++logLines; });
        engine::Director::getInstance()->reset();
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        engine::Director::getInstance()->stepFrames(1);
        engine::FileUtils::getInstance()->setSearchRoots(
            {std::string(GLIMMERBY_FIXTURE_DIR), std::string(GLIMMERBY_SOURCE_DIR) + "/assets"});
        pro::Math::seed(1);
        SpawnManager::getInstance()->preloadResources();
        std::string text;
        if (!engine::FileUtils::getInstance()->getContents("board/refill_full.txt", &text)) return;
        level_ = std::make_unique<Level>();
        if (!level_->initWithText(1, text, "refill benchmark")) return;
        layer_ = MatchGameLayer::create(level_.get(), nullptr);
        if (!layer_) return;
        scene_->addChild(layer_);
        board_ = layer_->board;
        if (board_) layer_->enableBoard(board_, true);
    }
    ~RefillBoard() {
        if (layer_) {
            layer_->removeFromParentAndCleanup(true);
            engine::ReleasePool::getInstance()->clear();
        }
        SpawnManager::getInstance()->clear();
        level_.reset();
        engine::Director::getInstance()->reset();
        engine::setLogSink(previousSink_);
    }
    RefillBoard(const RefillBoard&) = delete;
    RefillBoard& operator=(const RefillBoard&) = delete;

    Board* board() const { return board_; }
    int logLines = 0;

    // Takes the candy off each cell and back to its pool.
    void clear(const std::vector<pro::IntVec2>& cells) {
        for (const pro::IntVec2& p : cells) {
            CandySprite* e = board_->getCandy(p);
            if (!e) continue;
            board_->setCandy(p.row, p.col, nullptr);
            engine::RefPtr<CandySprite> keep = e;
            e->stopAllActions();
            e->removeFromParentAndCleanup(true);
            e->onExitBoard();
            SpawnManager::getInstance()->returnCandySprite(e);
        }
    }

    // Every moving element stops where it is and is at rest again; the sources owe
    // nothing. Returns false when a cell was left empty.
    bool putAtRest() {
        bool full = true;
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c) {
                CandySprite* e = board_->getCandy(r, c);
                if (!e) {
                    full = full && !board_->getCell(r, c)->exists();
                    continue;
                }
                e->stopAllActions();
                e->path.clear();
                e->state = ElementState::Idle;
            }
        for (CandySource* s : layer_->sources) s->update(1.0f);
        // What the end of a frame would free (the actions just stopped).
        engine::ReleasePool::getInstance()->clear();
        return full;
    }

private:
    engine::LogSink previousSink_;
    engine::Scene* scene_ = nullptr;
    std::unique_ptr<Level> level_;
    MatchGameLayer* layer_ = nullptr;
    Board* board_ = nullptr;
};

// Holes as explosions leave them.
std::vector<pro::IntVec2> rows(int first, int last) {
    std::vector<pro::IntVec2> cells;
    for (int r = first; r <= last; ++r)
        for (int c = 0; c < kBoardCols; ++c) cells.push_back({r, c});
    return cells;
}
std::vector<pro::IntVec2> pattern(int which) {
    switch (which) {
        case 0:  // a match of three across the middle
            return {{4, 5}, {4, 6}, {4, 7}};
        case 1:  // a striped candy's row
            return rows(4, 4);
        case 2:  // a striped candy's column: one long fall of new elements
            return {{0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}, {7, 6}, {8, 6}};
        case 3:  // a bomb's worth of holes, the lower middle of the board
        {
            std::vector<pro::IntVec2> cells;
            for (int r = 4; r <= 8; ++r)
                for (int c = 3; c <= 8; ++c) cells.push_back({r, c});
            return cells;
        }
        default:  // a third of the board
            return rows(3, 5);
    }
}
const char* const kPatternNames[] = {"match of three", "one row", "one column", "5 x 6 block", "three rows"};

void BM_Refill(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    state.SetLabel(kPatternNames[which]);
    RefillBoard fixture;
    Board* board = fixture.board();
    if (!board) {
        state.SkipWithError("the refill fixture level did not load");
        return;
    }
    const std::vector<pro::IntVec2> holes = pattern(which);
    const int setupLines = fixture.logLines;
    for (auto _ : state) {
        fixture.clear(holes);
        const auto start = std::chrono::steady_clock::now();
        const bool moved = board->dropCandies();
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(moved);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!moved || !fixture.putAtRest()) {
            state.SkipWithError("the refill left the board unfilled");
            return;
        }
    }
    state.counters["holes"] = static_cast<double>(holes.size());
    // Warnings logged while refilling (missing pictures would show up here).
    state.counters["log_lines"] = static_cast<double>(fixture.logLines - setupLines);
}
BENCHMARK(BM_Refill)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The refill on a board with nothing to fill: the scan the play loop runs every
// frame while the board is at rest.
void BM_RefillQuietBoard(benchmark::State& state) {
    RefillBoard fixture;
    Board* board = fixture.board();
    if (!board) {
        state.SkipWithError("the refill fixture level did not load");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(board->dropCandies());
}
BENCHMARK(BM_RefillQuietBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
