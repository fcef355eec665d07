// The board fixture for explosion tests: small boards whose cells neither fall nor
// create elements (a gravity that feeds nothing), so that a board settles into a
// picture that can be written down whatever the refill does, and a record of every
// score that reaches the level.
#pragma once

#include <algorithm>
#include <vector>

#include "BoardFixture.h"
#include "board/Board.h"
#include "board/CandyList.h"
#include "level/Level.h"

namespace testing_support {

class ExplodeFixture : public BoardFixture {
protected:
    // rows x cols cells from (0, 0), nothing on them; nothing falls or refills.
    static LevelSketch stillBoard(int rows, int cols) {
        // Cell bit 0 (part of the board) and gravity 3 in bits 20..23.
        constexpr int kStillCell = 1 | (3 << 20);
        LevelSketch sketch = LevelSketch::filled(rows, cols);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) sketch.board().mapCodes.push_back({r, c, kStillCell});
        return sketch;
    }

    // Loads a still board and puts the picture on it; every score that reaches
    // the level from then on is recorded, one entry per label.
    void start(int rows, int cols, const char* picture) {
        ASSERT_TRUE(load(stillBoard(rows, cols))) << loadError;
        ASSERT_TRUE(setCandies(picture));
        level->onScoreChanged = [this](int total) {
            points.push_back(total - lastTotal);
            lastTotal = total;
        };
        lastTotal = level->score;
    }

    // The scores recorded since the last call, smallest first.
    std::vector<int> takePoints() {
        std::vector<int> out;
        out.swap(points);
        std::sort(out.begin(), out.end());
        return out;
    }

    // Queues a group of the candies at the given cells, the first one its centre.
    CandyList* queue(const std::vector<pro::IntVec2>& cells, ConvertType shape, bool byUser) {
        auto* group = new CandyList(0);
        group->byUser = byUser;
        group->convertType = shape;
        for (const pro::IntVec2& p : cells) group->candies.add(board->getCandy(p));
        board->pendingLists.add(group);
        return group;
    }

    std::vector<int> points;
    int lastTotal = 0;
};

}  // namespace testing_support
