#include "candies/CarpetrollCandySprite.h"

#include <algorithm>

#include "board/Board.h"
#include "board/Cell.h"
#include "support/SoundManager.h"

namespace {
constexpr int kSoundUnroll = 33;
// Seconds before the roll's own cell gets its carpet, and per further cell.
constexpr float kFirstCarpet = 0.3f;
constexpr float kCarpetStep = 0.06f;
}  // namespace

CarpetrollCandySprite* CarpetrollCandySprite::create() {
    return engine::createObject<CarpetrollCandySprite>();
}

bool CarpetrollCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return reason == ExplosionReason::Match || reason == ExplosionReason::Rainbow;
}

float CarpetrollCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool, bool flag,
                                               ExplosionReason, CandyColor) {
    return destroySpread(row, col, board, uid, reason, flag, false);
}

float CarpetrollCandySprite::destroySpread(int row, int col, Board* board, int, ExplosionReason, bool, bool) {
    pro::SoundManager::playEffectSound(kSoundUnroll);
    if (!board) return kFirstCarpet;
    if (Cell* own = board->getCell(row, col)) own->spreadCarpet(kFirstCarpet);
    // Outwards until both ends are reached: column 0 on the left, the board's last
    // used column on the right.
    const int lastCol = board->info.maxCol;
    const int steps = std::max(col, lastCol - col);
    for (int i = 0; i < steps; ++i) {
        const float delay = kFirstCarpet + kCarpetStep * static_cast<float>(i + 1);
        for (const int c : {col - 1 - i, col + 1 + i}) {
            if (c < 0 || c >= kBoardCols) continue;
            if (Cell* cell = board->getCell(row, c)) cell->spreadCarpet(delay);
        }
    }
    return kFirstCarpet;
}
