// The check run after every element scenario: once an element's action has
// ended, nothing it raised still holds the board or the turn.
#pragma once

#include <gtest/gtest.h>

#include "board/Board.h"
#include "board/BoardServices.h"

namespace testing_support {

inline void expectCountersDown(const Board& board, BoardServices& layer) {
    EXPECT_EQ(board.busyCount, 0) << "busyCount";
    EXPECT_EQ(board.flyingCount, 0) << "flyingCount";
    EXPECT_EQ(layer.turn().lockCount, 0) << "lockCount";
}

}  // namespace testing_support
