// Ties, chains held by padlocks, and curtains: what each does to the locks of the
// cells it covers, how it takes (or ignores) hits, and how the opening of a chain
// network travels from a broken padlock.
#include <gtest/gtest.h>

#include <string>

#include "CounterCheck.h"
#include "ElementBoardFixture.h"
#include "board/BoardInvariants.h"
#include "candies/ChainedCandySprite.h"
#include "candies/CurtainCandySprite.h"
#include "candies/TiedCandySprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"

namespace {

using testing_support::ElementBoardFixture;
using testing_support::LevelSketch;

struct Locks {
    int match, fall, swap, curtain;
    bool operator==(const Locks&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Locks& l) {
    return os << "{match " << l.match << ", fall " << l.fall << ", swap " << l.swap << ", curtain "
              << l.curtain << "}";
}

class OverlayTest : public ElementBoardFixture {
protected:
    void SetUp() override {
        ElementBoardFixture::SetUp();
        ASSERT_TRUE(load(LevelSketch::filled(4, 5))) << loadError;
        ASSERT_TRUE(settle());
    }
    void expectCountersDown() const { testing_support::expectCountersDown(*board, *layer); }
    Locks locksAt(int row, int col) const {
        const Cell* cell = cellAt(row, col);
        return {cell->matchLocks, cell->fallLocks, cell->swapLocks, cell->curtainLocks};
    }
    static void hit(CandySprite* e, ExplosionReason reason = ExplosionReason::Line) {
        e->destroy(7, reason, 60, false, ExplosionReason::Match, CandyColor::None);
    }
    ChainedCandySprite* chainAt(int row, int col) const {
        return dynamic_cast<ChainedCandySprite*>(board->getTopCandy(row, col, CandyType::Chained));
    }
    ChainedCandySprite* addChain(int row, int col, int group) {
        return dynamic_cast<ChainedCandySprite*>(
            attachTop(row, col, CandyKind(CandyType::Chained, CandyColor::None, 1, group)));
    }
    PadlockCandySprite* addPadlock(int row, int col, CandyColor color) {
        return dynamic_cast<PadlockCandySprite*>(put(row, col, CandyKind(CandyType::Padlock, color)));
    }
    static std::string playing(const engine::Node* link) {
        const engine::Timeline* t = link ? engine::Timeline::findOnNode(link) : nullptr;
        return t ? t->getPlayingAnimationName() : "";
    }
};

// ---- ties

TEST_F(OverlayTest, ATieLosesOneLoopPerHitAndKeepsTheCandyInPlace) {
    CandySprite* candy = putColor(2, 2, 4);
    CandySprite* tie = attachTop(2, 2, CandyKind(CandyType::Tied, CandyColor::None, 2));
    ASSERT_NE(dynamic_cast<TiedCandySprite*>(tie), nullptr);
    EXPECT_EQ(locksAt(2, 2), (Locks{0, 2, 2, 0}));
    EXPECT_EQ(tie->imageName, "match/images/candy/Pretzel_2.png");

    // A match beside it does not reach the tie.
    EXPECT_FALSE(candy->queryExplodableByNeighbor(ExplosionReason::Match, CandyColor::Color4));

    hit(candy, ExplosionReason::Bomb);
    EXPECT_EQ(board->getTopCandy(2, 2, CandyType::Tied), tie);
    EXPECT_EQ(tie->kind.level, 1);
    EXPECT_EQ(tie->imageName, "match/images/candy/Pretzel_1.png");
    EXPECT_EQ(locksAt(2, 2), (Locks{0, 1, 1, 0}));

    hit(candy);
    EXPECT_EQ(board->getTopCandy(2, 2, CandyType::Tied), nullptr);
    EXPECT_EQ(locksAt(2, 2), (Locks{0, 0, 0, 0}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(candyAt(2, 2), candy);
    EXPECT_FALSE(candy->destroying);
    expectCountersDown();
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

TEST_F(OverlayTest, ALawnmowerTakesATieOfTwoLoopsAndTheCandyInOnePass) {
    CandySprite* candy = putColor(1, 1, 2);
    attachTop(1, 1, CandyKind(CandyType::Tied, CandyColor::None, 2));
    hit(candy, ExplosionReason::Lawnmower);
    EXPECT_EQ(board->getTopCandy(1, 1, CandyType::Tied), nullptr);
    EXPECT_TRUE(candy->destroying);
    EXPECT_EQ(locksAt(1, 1), (Locks{0, 0, 0, 0}));
    ASSERT_TRUE(settle());
    expectCountersDown();
}

// ---- chains

TEST_F(OverlayTest, AChainIgnoresHitsAndLocksItsCellEveryWay) {
    CandySprite* candy = putColor(1, 1, 3);
    ChainedCandySprite* chain = addChain(1, 1, 0);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(locksAt(1, 1), (Locks{1, 1, 1, 0}));
    EXPECT_FALSE(chain->isConveyable());
    for (ExplosionReason r : {ExplosionReason::Match, ExplosionReason::Line, ExplosionReason::Bomb})
        hit(candy, r);
    EXPECT_EQ(chainAt(1, 1), chain);
    EXPECT_FALSE(candy->destroying);
    EXPECT_EQ(locksAt(1, 1), (Locks{1, 1, 1, 0}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(candyAt(1, 1), candy);

    // A lawnmower takes the candy from under the chain; the chain stays.
    hit(candy, ExplosionReason::Lawnmower);
    EXPECT_TRUE(candy->destroying);
    EXPECT_EQ(chainAt(1, 1), chain);
    EXPECT_EQ(locksAt(1, 1), (Locks{1, 1, 1, 0}));
}

// Neighbours of one group are fellows and linked to the left and above; another
// group beside them is neither.
TEST_F(OverlayTest, ChainsOfOneGroupLinkUpAndOtherGroupsStayApart) {
    ChainedCandySprite* a = addChain(1, 1, 1);
    ChainedCandySprite* b = addChain(1, 2, 1);
    ChainedCandySprite* below = addChain(2, 2, 1);
    ChainedCandySprite* stranger = addChain(1, 3, 2);
    EXPECT_EQ(a->fellowMask, 0);
    EXPECT_EQ(b->fellowMask, 2);      // the left one was there when it came
    EXPECT_EQ(below->fellowMask, 1);  // the upper one
    EXPECT_EQ(stranger->fellowMask, 0);
    EXPECT_EQ(a->getFellows(nullptr), 8);
    EXPECT_EQ(b->getFellows(nullptr), 2 | 4);

    ASSERT_NE(b->linkH, nullptr);
    EXPECT_TRUE(b->linkH->isVisible());
    EXPECT_EQ(b->linkH->getPosition(), board->getCellPos(1.0f, 1.5f));
    EXPECT_EQ(b->linkV, nullptr);
    ASSERT_NE(below->linkV, nullptr);
    EXPECT_EQ(below->linkV->getPosition(), board->getCellPos(1.5f, 2.0f));
    EXPECT_EQ(stranger->linkH, nullptr);
    EXPECT_EQ(a->linkH, nullptr);
}

// The picture follows the links: across for a row, upright for a column.
TEST_F(OverlayTest, AChainShowsItsCrossBarOrItsUprightByItsLinks) {
    addChain(0, 0, 1);
    ChainedCandySprite* row = addChain(0, 1, 1);
    addChain(1, 4, 1);
    ChainedCandySprite* column = addChain(2, 4, 1);
    auto shown = [](ChainedCandySprite* c, const char* name) {
        const engine::Node* n = c->body ? c->body->getChildByName(name) : nullptr;
        return n && n->isVisible();
    };
    ASSERT_NE(row->body, nullptr);
    EXPECT_TRUE(shown(row, "x"));
    EXPECT_FALSE(shown(row, "y"));
    EXPECT_TRUE(shown(column, "y"));
    EXPECT_FALSE(shown(column, "x"));
}

// Four chains in a row, a padlock under each end: the middle chains hold both ids
// and stay when the first padlock breaks (the link that still holds plays "hit");
// the second padlock opens the rest, one chain per 0.06 s.
TEST_F(OverlayTest, AChainGroupHeldByTwoPadlocksOpensOnlyAfterTheSecond) {
    PadlockCandySprite* first = addPadlock(1, 0, CandyColor::Color1);
    PadlockCandySprite* second = addPadlock(1, 3, CandyColor::Color2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->lockId, second->lockId);
    ChainedCandySprite* chains[4];
    for (int c = 0; c < 4; ++c) chains[c] = addChain(1, c, 5);
    for (int c = 1; c < 3; ++c) putColor(1, c, 3 + (c % 2));
    first->linkWithChains();
    second->linkWithChains();

    // An id spreads through the group but not across a padlock cell.
    EXPECT_EQ(chains[0]->locks.count(), 1);
    EXPECT_EQ(chains[1]->locks.count(), 2);
    EXPECT_EQ(chains[2]->locks.count(), 2);
    EXPECT_EQ(chains[3]->locks.count(), 1);
    EXPECT_TRUE(chains[0]->locks.contains(first->lockId));
    EXPECT_TRUE(chains[3]->locks.contains(second->lockId));

    hit(first);
    EXPECT_TRUE(first->destroying);
    EXPECT_EQ(chains[0]->state, ElementState::Destroying);  // no id left: it breaks
    EXPECT_EQ(layer->turn().lockCount, 2);                  // its break and the step to its fellow
    step(4);                                                // past 0.06 s
    EXPECT_EQ(chains[1]->locks.count(), 1);
    EXPECT_EQ(playing(chains[1]->linkH.get()), "explode");  // its left fellow is going
    step(4);
    EXPECT_EQ(chains[2]->locks.count(), 1);
    EXPECT_EQ(playing(chains[2]->linkH.get()), "hit");  // still held on both sides
    ASSERT_TRUE(settle());
    expectCountersDown();
    EXPECT_EQ(chainAt(1, 0), nullptr);
    for (int c = 1; c < 4; ++c) EXPECT_EQ(chainAt(1, c), chains[c]) << c;
    EXPECT_EQ(locksAt(1, 0), (Locks{0, 0, 0, 0}));
    EXPECT_EQ(locksAt(1, 1), (Locks{1, 1, 1, 0}));

    // The second padlock, broken by a match of its own colour beside it.
    EXPECT_FALSE(second->isExplodableByNeighbor(ExplosionReason::Match, CandyColor::Color1));
    EXPECT_FALSE(second->isExplodableByNeighbor(ExplosionReason::Line, CandyColor::Color2));
    EXPECT_TRUE(second->isExplodableByNeighbor(ExplosionReason::Match, CandyColor::Color2));
    second->destroy(8, ExplosionReason::Neighbor, 500, false, ExplosionReason::Match, CandyColor::Color2);
    EXPECT_TRUE(second->destroying);
    EXPECT_EQ(chains[3]->state, ElementState::Destroying);
    EXPECT_NE(chains[2]->state, ElementState::Destroying);
    const int toSecond = framesUntil([&] { return chains[2]->state == ElementState::Destroying; });
    const int toThird = framesUntil([&] { return chains[1]->state == ElementState::Destroying; });
    EXPECT_TRUE(testing_support::withinOneStep(toSecond, 0.06f)) << toSecond;
    EXPECT_TRUE(testing_support::withinOneStep(toThird, 0.06f)) << toThird;
    ASSERT_TRUE(settle());
    expectCountersDown();
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(board->getTopCandies(1, c).count(), 0) << c;
        EXPECT_EQ(locksAt(1, c), (Locks{0, 0, 0, 0})) << c;
    }
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

// A padlock is hit itself through the chain over it, and the candy layer holds it.
TEST_F(OverlayTest, APadlockUnderItsChainIsHitAndShowsItsColour) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (!frames->isSpriteFramesWithFileLoaded("match/images/img_candy.plist")) {
        ASSERT_TRUE(frames->addSpriteFramesWithFile("match/images/img_candy.plist"));
    }
    PadlockCandySprite* padlock = addPadlock(2, 1, CandyColor::Color4);
    ChainedCandySprite* chain = addChain(2, 1, 0);
    padlock->linkWithChains();
    const engine::Node* lock = padlock->body ? padlock->body->getChildByName("lock") : nullptr;
    ASSERT_NE(lock, nullptr);
    const engine::SpriteFrame* colour = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(
        "match/images/candy/padlock/ColorLock_4.png");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(static_cast<const engine::Sprite*>(lock)->getSpriteFrame(), colour);
    EXPECT_FALSE(padlock->isConveyable());
    EXPECT_TRUE(padlock->isBottomCoverable());
    hit(padlock, ExplosionReason::Bomb);
    EXPECT_TRUE(padlock->destroying);
    EXPECT_EQ(chain->state, ElementState::Destroying);
    ASSERT_TRUE(settle());
    EXPECT_EQ(chainAt(2, 1), nullptr);
    EXPECT_EQ(locksAt(2, 1), (Locks{0, 0, 0, 0}));
    expectCountersDown();
}

// ---- curtains

TEST_F(OverlayTest, ACurtainPlacedOpenClosesOnTheFirstTurnAndOpensOnTheSecond) {
    auto* curtain = dynamic_cast<CurtainCandySprite*>(
        layer->addNewCurtainCandy(1, 1, CandyKind(CandyType::Curtain, CandyColor::None, 1), board));
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(board->getCurtainCandy(1, 1), curtain);
    EXPECT_EQ(board->getCurtainCandy(1, 2), nullptr);
    EXPECT_EQ(curtain->getCandySize(), (pro::IntVec2{3, 3}));
    EXPECT_EQ(locksAt(2, 2), (Locks{0, 0, 0, 0}));

    curtain->onNewTurn();
    EXPECT_EQ(layer->turn().lockCount, 1);
    EXPECT_EQ(locksAt(2, 2), (Locks{0, 0, 0, 0}));  // covered only once it has closed
    ASSERT_TRUE(settle());
    EXPECT_FALSE(curtain->isOpen());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            const bool covered = r >= 1 && r <= 3 && c >= 1 && c <= 3;
            EXPECT_EQ(locksAt(r, c), covered ? (Locks{0, 1, 1, 1}) : (Locks{0, 0, 0, 0})) << r << "," << c;
        }
    expectCountersDown();

    curtain->onNewTurn();
    EXPECT_EQ(layer->turn().lockCount, 1);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(curtain->isOpen());
    EXPECT_EQ(locksAt(3, 3), (Locks{0, 0, 0, 0}));
    expectCountersDown();
}

TEST_F(OverlayTest, ACurtainPlacedClosedCoversItsCellsAtOnceAndLeavesThemFreeOffTheBoard) {
    CandySprite* curtain =
        layer->addNewCurtainCandy(0, 0, CandyKind(CandyType::Curtain, CandyColor::None, 0), board);
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(locksAt(0, 0), (Locks{0, 1, 1, 1}));
    EXPECT_EQ(locksAt(2, 2), (Locks{0, 1, 1, 1}));
    curtain->onExitBoard();
    EXPECT_EQ(board->getCurtainCandy(0, 0), nullptr);
    EXPECT_EQ(locksAt(2, 2), (Locks{0, 0, 0, 0}));
}

}  // namespace

namespace {

// A level's own chains, padlock, curtain and block area, placed by the board at
// set-up: the padlock is linked with its chains, the closed curtain covers its
// cells and the block area hides its twelve cells before the first move.
class OverlayLevelTest : public ElementBoardFixture {};

int code(int id, int color) { return id | (color << 8); }
constexpr int kChained = 1 << 20;
constexpr int kCurtainClosed = 1 << 21;  // variant 1
constexpr int kBlockArea = 1 << 23;

TEST_F(OverlayLevelTest, TheBoardPlacesAndLinksALevelsOverlaysAtSetUp) {
    LevelSketch sketch =
        LevelSketch::single(std::vector<std::string>(6, "oooooo"), std::vector<std::string>(6, "000000"));
    testing_support::BoardSketch& b = sketch.board();
    b.layoutCodes = {{0, 0, code(5, 2) | kChained},  // a padlock of colour 2 under a chain
                     {0, 1, code(0, 3) | kChained},
                     {0, 2, code(0, 4) | kChained},
                     {0, 3, code(0, 5) | kCurtainClosed},
                     {3, 0, code(0, 6) | kBlockArea}};
    b.layout2 = {{0, 0, 1 << 8}, {0, 1, 1 << 8}, {0, 2, 1 << 8}};
    b.map2 = {{3, 0, (30 << 8) | (2 << 16)}};  // the area wants two tiles
    ASSERT_TRUE(load(sketch)) << loadError;

    auto* padlock = dynamic_cast<PadlockCandySprite*>(candyAt(0, 0));
    ASSERT_NE(padlock, nullptr);
    for (int c = 0; c < 3; ++c) {
        auto* chain = dynamic_cast<ChainedCandySprite*>(board->getTopCandy(0, c, CandyType::Chained));
        ASSERT_NE(chain, nullptr) << c;
        EXPECT_EQ(chain->kind.extra, 1);
        ASSERT_EQ(chain->locks.count(), 1) << c;
        EXPECT_EQ(chain->locks[0], padlock->lockId);
    }
    auto* curtain = dynamic_cast<CurtainCandySprite*>(board->getCurtainCandy(0, 3));
    ASSERT_NE(curtain, nullptr);
    EXPECT_FALSE(curtain->isOpen());
    EXPECT_EQ(cellAt(2, 5)->curtainLocks, 1);
    ASSERT_EQ(board->blockAreas.count(), 1);
    EXPECT_EQ(board->blockedCandies.count(), 12);
    EXPECT_EQ(candyAt(4, 2), nullptr);
    EXPECT_EQ(cellAt(5, 3)->matchLocks, 1);

    // The padlock breaks under a blast, and its chains open one after the other.
    padlock->destroy(3, ExplosionReason::Bomb, 0, false, ExplosionReason::Match, CandyColor::None);
    ASSERT_TRUE(settle());
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(board->getTopCandies(0, c).empty()) << c;
        EXPECT_EQ(cellAt(0, c)->matchLocks, 0) << c;
    }
    // The refill that followed left the hidden cells alone.
    for (int r = 3; r < 6; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(candyAt(r, c), nullptr) << r << "," << c;
    EXPECT_EQ(board->blockedCandies.count(), 12);
    testing_support::expectCountersDown(*board, *layer);
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

}  // namespace
