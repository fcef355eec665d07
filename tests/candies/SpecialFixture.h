// Shared pieces of the special-candy tests: a board fixture that can put probe
// elements on cells (they record every delayed hit instead of breaking), and a
// clock that notes when each real candy on the board starts to break.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "board/BoardFixture.h"
#include "board/BoardServices.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "engine/Director.h"
#include "engine/Ref.h"

namespace testing_support {

// A movable element that records the delayed hits it receives and stays on its
// cell, so a test reads exactly which delay and reason a blast gave each cell.
class HitProbe : public CandySprite {
public:
    struct Hit {
        float delay;
        ExplosionReason reason;
        int score;
        double at;  // game time of the call, seconds
    };

    static HitProbe* create() { return engine::createObject<HitProbe>(); }

    bool isMovable() const override { return true; }
    bool isMatchable() const override { return true; }
    void destroyDelay(float delay, int /*uid*/, ExplosionReason reason, int score, bool /*flag*/,
                      ExplosionReason /*reason2*/, CandyColor /*color*/) override {
        hits.push_back({delay, reason, score, engine::Director::getInstance()->getTotalTime()});
    }

    std::vector<Hit> hits;

protected:
    ENGINE_ALLOW_CREATE;
    HitProbe() = default;
};

// One step of the fixed clock, the tolerance wherever a step boundary decides.
inline constexpr float kStep = 1.0f / 60.0f;

class SpecialFixture : public BoardFixture {
protected:
    // A probe of the colour on an existing cell, in place of what stood there.
    HitProbe* putProbe(int row, int col, CandyColor color = CandyColor::Color1) {
        clearCandy(row, col);
        HitProbe* probe = HitProbe::create();
        probe->retain();  // the reference a pooled element carries; the pools drop it
        (void)probe->initWithKind(CandyKind(CandyType::Color, color), board);
        layer->addChildCandy(row, col, probe, board);
        probe->row = row;
        probe->col = col;
        board->setCandy(row, col, probe);
        return probe;
    }

    // Probes on every existing cell of the board's used rectangle, except `skip`.
    void fillWithProbes(pro::IntVec2 skip = pro::IntVec2::MINUS_ONE) {
        for (int r = 0; r <= board->info.maxRow; ++r)
            for (int c = 0; c <= board->info.maxCol; ++c)
                if (board->getCell(r, c) && board->getCell(r, c)->exists() && pro::IntVec2(r, c) != skip)
                    putProbe(r, c);
    }

    HitProbe* probeAt(int row, int col) const { return dynamic_cast<HitProbe*>(candyAt(row, col)); }

    // Steps the clock for `seconds` and returns, for every element on the board at
    // the start, the time in seconds at which its destroy pipeline began (elements
    // that did not break are left out).
    std::map<std::pair<int, int>, float> breakTimes(float seconds) {
        std::map<std::pair<int, int>, engine::RefPtr<CandySprite>> watched;
        for (int r = 0; r <= board->info.maxRow; ++r)
            for (int c = 0; c <= board->info.maxCol; ++c)
                if (CandySprite* e = candyAt(r, c)) watched[{r, c}] = e;
        std::map<std::pair<int, int>, float> times;
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int f = 1; f <= frames; ++f) {
            step(1);
            for (auto& [pos, e] : watched)
                if (e->destroying && !times.count(pos)) times[pos] = static_cast<float>(f) * kStep;
        }
        return times;
    }
};

}  // namespace testing_support
