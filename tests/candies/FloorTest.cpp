// Floor layers: tiles that send one collected tile per layer, ice layers over an
// envelope that is collected with its last cover, and the carpet a carpet roll
// unrolls along its row.
#include <gtest/gtest.h>

#include "CounterCheck.h"
#include "ElementBoardFixture.h"
#include "board/BoardInvariants.h"
#include "candies/BottomCandySprite.h"
#include "candies/CarpetrollCandySprite.h"
#include "candies/GroundCandySprite.h"

namespace {

using testing_support::ElementBoardFixture;
using testing_support::LevelSketch;

constexpr int kTileGoal = 30;
constexpr int kEnvelopeGoal = 28;

CandyKind tile(int level) { return CandyKind(CandyType::Tile, CandyColor::None, level); }
CandyKind ice(int level) { return CandyKind(CandyType::IceCookie, CandyColor::None, level); }

class FloorTest : public ElementBoardFixture {
protected:
    bool loadWithGoal(int rows, int cols, int goal, int count) {
        LevelSketch sketch = LevelSketch::filled(rows, cols);
        if (goal) sketch.targets.push_back({goal, count});
        if (!load(sketch)) return false;
        return settle();
    }
    void expectCountersDown() const { testing_support::expectCountersDown(*board, *layer); }
    static void hit(CandySprite* e) {
        e->destroy(4, ExplosionReason::Match, 0, false, ExplosionReason::Match, CandyColor::None);
    }
    GroundCandySprite* addEnvelope(int row, int col, int sizeCode) {
        return dynamic_cast<GroundCandySprite*>(layer->addNewGroundCandy(
            row, col, CandyKind(CandyType::Ground, CandyColor::None, sizeCode), board));
    }
};

TEST_F(FloorTest, ATileOfThreeLayersSendsThreeCollectedTiles) {
    ASSERT_TRUE(loadWithGoal(3, 3, kTileGoal, 3));
    CandySprite* t = putBottom(1, 1, tile(3));
    ASSERT_NE(dynamic_cast<TileCandySprite*>(t), nullptr);
    const char* frames[] = {"match/images/candy/FloorLayer_2.png", "match/images/candy/FloorLayer_1.png"};
    for (int i = 0; i < 2; ++i) {
        // A hit through the candy above, as a match gives it.
        board->getCell(1, 1)->destroyBottom(4, ExplosionReason::Match, false);
        EXPECT_EQ(board->getBottomCandy(1, 1), t);
        EXPECT_EQ(t->kind.level, 2 - i);
        EXPECT_EQ(t->imageName, frames[i]);
        EXPECT_EQ(board->flyingCount, 1);  // the collected layer is on its way
        ASSERT_TRUE(settle());
        EXPECT_EQ(level->targets[0].remaining, 2 - i);
    }
    board->getCell(1, 1)->destroyBottom(4, ExplosionReason::Match, false);
    EXPECT_EQ(board->getBottomCandy(1, 1), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(level->targets[0].remaining, 0);
    expectCountersDown();
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

// A lawnmower takes every layer of a tile at once, each collected on its own.
TEST_F(FloorTest, ALawnmowerCollectsEveryLayerOfATileAtOnce) {
    ASSERT_TRUE(loadWithGoal(3, 3, kTileGoal, 5));
    putBottom(0, 2, tile(3));
    board->getCell(0, 2)->destroyBottom(4, ExplosionReason::Lawnmower, false);
    EXPECT_EQ(board->getBottomCandy(0, 2), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(level->targets[0].remaining, 2);
    expectCountersDown();
}

TEST_F(FloorTest, AnIceLayerBreaksOneLayerPerHitAndFillsItsCell) {
    ASSERT_TRUE(loadWithGoal(3, 3, 0, 0));
    CandySprite* layerOfIce = putBottom(2, 0, ice(2));
    ASSERT_NE(dynamic_cast<IceCookieCandySprite*>(layerOfIce), nullptr);
    ASSERT_NE(layerOfIce->body, nullptr);
    const engine::Size size = layerOfIce->body->getContentSize();
    EXPECT_FLOAT_EQ(size.width * layerOfIce->body->getScaleX(), gMatchDefCellSize.width);
    EXPECT_FLOAT_EQ(size.height * layerOfIce->body->getScaleY(), gMatchDefCellSize.height);
    hit(layerOfIce);
    EXPECT_EQ(board->getBottomCandy(2, 0), layerOfIce);
    EXPECT_EQ(layerOfIce->imageName, "match/images/candy/IceLayer_1.png");
    hit(layerOfIce);
    EXPECT_EQ(board->getBottomCandy(2, 0), nullptr);
    ASSERT_TRUE(settle());
    expectCountersDown();
}

// An envelope of 4 x 3 cells under twelve single ice layers: collected exactly
// when the twelfth layer breaks.
TEST_F(FloorTest, AnEnvelopeIsCollectedWhenItsLastIceLayerBreaks) {
    ASSERT_TRUE(loadWithGoal(5, 4, kEnvelopeGoal, 1));
    std::vector<CandySprite*> covers;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) covers.push_back(putBottom(r, c, ice(1)));
    GroundCandySprite* envelope = addEnvelope(0, 0, 8);
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->getCandySize(), (pro::IntVec2{4, 3}));
    EXPECT_EQ(envelope->imageName, "match/images/candy/envelope3x4.png");
    EXPECT_EQ(envelope->coverCount, 12);
    for (CandySprite* c : covers) EXPECT_EQ(static_cast<IceCookieCandySprite*>(c)->cover, envelope);

    for (size_t i = 0; i + 1 < covers.size(); ++i) hit(covers[i]);
    EXPECT_EQ(envelope->coverCount, 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(board->getGroundCandy(0, 0), envelope);
    EXPECT_EQ(level->targets[0].remaining, 1);

    hit(covers.back());
    EXPECT_EQ(board->getGroundCandy(0, 0), nullptr);
    EXPECT_EQ(board->flyingCount, 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(level->targets[0].remaining, 0);
    expectCountersDown();
}

// A level's envelope of 3 x 4 cells under ice layers of one and two layers: once
// the board is on show, all twelve ice layers over its area are its covers.
TEST_F(FloorTest, ALevelsEnvelopeCountsTheIceOverItsWholeArea) {
    LevelSketch sketch = LevelSketch::filled(4, 5);
    sketch.targets.push_back({kEnvelopeGoal, 1});
    testing_support::BoardSketch& b = sketch.board();
    b.mapCodes = {{0, 1, 1 | (9 << 24)}};  // size code 9: 3 rows x 4 columns from (0, 1)
    for (int r = 0; r < 3; ++r)
        for (int c = 1; c < 5; ++c) b.layoutCodes.push_back({r, c, 255 | ((r == 2 ? 6 : 5) << 12)});
    ASSERT_TRUE(load(sketch)) << loadError;
    auto* envelope = dynamic_cast<GroundCandySprite*>(board->getGroundCandy(0, 1));
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->coverCount, 12);
    for (int r = 0; r < 3; ++r)
        for (int c = 1; c < 5; ++c) {
            auto* layerOfIce = dynamic_cast<IceCookieCandySprite*>(board->getBottomCandy(r, c));
            ASSERT_NE(layerOfIce, nullptr) << r << "," << c;
            EXPECT_EQ(layerOfIce->cover, envelope);
            hit(layerOfIce);
        }
    // The bottom row had two layers each: four covers are left.
    EXPECT_EQ(envelope->coverCount, 4);
    for (int c = 1; c < 5; ++c) hit(board->getBottomCandy(2, c));
    EXPECT_EQ(board->getGroundCandy(0, 1), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(level->targets[0].remaining, 0);
    expectCountersDown();
}

// Ice laid after the envelope entered is not its cover: it is never collected.
TEST_F(FloorTest, AnEnvelopeWithoutIceAtPlacementStays) {
    ASSERT_TRUE(loadWithGoal(3, 3, kEnvelopeGoal, 1));
    GroundCandySprite* envelope = addEnvelope(1, 1, 1);
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->coverCount, 0);
    CandySprite* late = putBottom(1, 1, ice(1));
    hit(late);
    ASSERT_TRUE(settle());
    EXPECT_EQ(board->getGroundCandy(1, 1), envelope);
    EXPECT_EQ(level->targets[0].remaining, 1);
}

// The picture of each size code: frame, extra scale and rotation.
TEST_F(FloorTest, EnvelopePicturesFollowTheSizeCode) {
    ASSERT_TRUE(loadWithGoal(5, 5, 0, 0));
    struct Case {
        int code;
        const char* frame;
        float scale;
        float rotation;
        pro::IntVec2 size;
    };
    const Case cases[] = {
        {1, "match/images/candy/envelope1x1.png", 1.0f / 3.0f, 0.0f, {1, 1}},
        {2, "match/images/candy/envelope1x1.png", 2.0f / 3.0f, 0.0f, {2, 2}},
        {4, "match/images/candy/envelope1x2.png", 1.0f, 0.0f, {2, 1}},
        {5, "match/images/candy/envelope1x2.png", 1.0f, -90.0f, {1, 2}},
        {7, "match/images/candy/envelope2x3.png", 1.0f, -90.0f, {2, 3}},
        {9, "match/images/candy/envelope3x4.png", 1.0f, -90.0f, {3, 4}},
    };
    const float base = gMatchDefCellSize.width / 90.0f;
    for (const Case& c : cases) {
        GroundCandySprite* e = addEnvelope(0, 0, c.code);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->body, nullptr);
        EXPECT_EQ(e->imageName, c.frame) << c.code;
        EXPECT_NEAR(e->body->getScaleX(), base * c.scale, 1e-5f) << c.code;
        EXPECT_FLOAT_EQ(e->body->getRotation(), c.rotation) << c.code;
        EXPECT_EQ(e->getCandySize(), c.size) << c.code;
        e->destroyImmediately(false, false);
    }
}

// A roll in column 0 carpets its whole row from left to right, one cell per 0.06 s
// after 0.3 s on its own cell; a purple box keeps its cell bare.
TEST_F(FloorTest, ACarpetRollUnrollsAlongItsRow) {
    auto stand = stockPool(CandyType::Purplebox, 1);
    ASSERT_TRUE(loadWithGoal(3, 6, 0, 0));
    CandySprite* roll = put(1, 0, CandyKind(CandyType::Carpetroll));
    ASSERT_NE(dynamic_cast<CarpetrollCandySprite*>(roll), nullptr);
    EXPECT_TRUE(roll->isMovable());
    EXPECT_TRUE(roll->isExplodableByNeighbor(ExplosionReason::Rainbow, CandyColor::None));
    EXPECT_FALSE(roll->isExplodableByNeighbor(ExplosionReason::Line, CandyColor::None));
    ASSERT_NE(put(1, 4, CandyKind(CandyType::Purplebox)), nullptr);

    hit(roll);
    EXPECT_TRUE(roll->destroying);
    int frame = 0;
    for (int c = 0; c < 6; ++c) {
        if (c == 4) continue;
        const int f = framesUntil([&] {
            const CandySprite* floor = board->getBottomCandy(1, c);
            return floor && floor->kind.type == CandyType::Carpet;
        });
        frame += f;
        const float expected = 0.3f + 0.06f * static_cast<float>(c);
        EXPECT_TRUE(testing_support::withinOneStep(frame, expected)) << c << ": frame " << frame;
    }
    EXPECT_EQ(board->getBottomCandy(1, 4), nullptr);
    EXPECT_EQ(board->getBottomCandy(0, 2), nullptr);
    ASSERT_TRUE(settle());
    expectCountersDown();
}

}  // namespace
