// The element base: its picture (sheet frames, layout bodies with their start
// animation, placeholders for missing artwork), reuse from the pool, the board
// layers it enters and leaves, falls along recorded paths with the landing
// bounce, and the borders of connected areas.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ElementBoardFixture.h"
#include "board/BoardInvariants.h"
#include "candies/CandySprite.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/Timeline.h"

namespace {

using testing_support::ElementBoardFixture;
using testing_support::LevelSketch;
using testing_support::ProbeElement;

class CandySpriteTest : public ElementBoardFixture {
protected:
    void SetUp() override {
        ElementBoardFixture::SetUp();
        ASSERT_TRUE(load(LevelSketch::filled(5, 4))) << loadError;
    }
};

TEST_F(CandySpriteTest, APlainCandyShowsItsSheetFrameScaledToTheCell) {
    CandySprite* candy = putColor(0, 0, 3);
    ASSERT_NE(candy, nullptr);
    EXPECT_EQ(candy->imageName, "match/images/candy/brick3_0.png");
    auto* sprite = dynamic_cast<engine::Sprite*>(candy->body);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(candy->getChildByName("body"), sprite);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 75.0f / 90.0f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 75.0f / 90.0f);
    EXPECT_EQ(candy->timeline.get(), nullptr);
}

TEST_F(CandySpriteTest, ACandyWithoutColourTakesOneFromTheLevel) {
    CandySprite* candy =
        SpawnManager::getInstance()->spawnCandySprite(CandyKind(CandyType::Color, CandyColor::None), board);
    ASSERT_NE(candy, nullptr);
    EXPECT_TRUE(isMatchColor(candy->kind.color)) << toInt(candy->kind.color);
    EXPECT_EQ(candy->imageName,
              "match/images/candy/brick" + std::to_string(toInt(candy->kind.color)) + "_0.png");
    SpawnManager::getInstance()->returnCandySprite(candy);
}

// A layout element shows the document's "body" and plays "spawn" once, then
// "normal" for as long as it lives.
TEST_F(CandySpriteTest, ALayoutBodyPlaysItsSpawnThenLoopsNormal) {
    engine::FileUtils::getInstance()->setSearchRoots({std::string(GLIMMERBY_FIXTURE_DIR) + "/candies/root",
                                                      std::string(GLIMMERBY_SOURCE_DIR) + "/assets"});
    engine::LayoutLoader::clearCache();
    ProbeElement* lamp = placeProbe(1, 1, CandyKind(CandyType::Lamp, CandyColor::None, 0));
    ASSERT_NE(lamp->body, nullptr);
    EXPECT_EQ(lamp->body->getName(), "body");
    EXPECT_NE(lamp->body->getChildByName("glass"), nullptr);
    ASSERT_NE(lamp->timeline.get(), nullptr);
    EXPECT_EQ(lamp->timeline->getPlayingAnimationName(), "spawn");
    step(11);
    EXPECT_EQ(lamp->timeline->getPlayingAnimationName(), "normal");
    EXPECT_TRUE(lamp->timeline->isLooping());

    int ended = 0;
    lamp->playAnim("spawn", false, [&] { ++ended; });
    step(10);
    EXPECT_EQ(ended, 1);
    lamp->playAnim("no such animation", false, [&] { ++ended; });
    EXPECT_EQ(ended, 2);
    engine::LayoutLoader::clearCache();
}

// With the shipped sheets loaded, plain candies of every colour and ice of every
// thickness find their frames: nothing falls back to the placeholder.
TEST_F(CandySpriteTest, ShippedFramesCoverPlainCandiesAndIce) {
    SpawnManager::getInstance()->preloadResources();
    const size_t logged = log->lines.size();
    std::vector<CandyKind> kinds;
    for (int c = 1; c <= 7; ++c) kinds.emplace_back(CandyType::Color, static_cast<CandyColor>(c));
    for (int level = 1; level <= 3; ++level) kinds.emplace_back(CandyType::Frozen, CandyColor::None, level);
    for (const CandyKind& kind : kinds) {
        CandySprite* e = SpawnManager::getInstance()->spawnCandySprite(kind, board);
        ASSERT_NE(e, nullptr);
        auto* sprite = dynamic_cast<engine::Sprite*>(e->body);
        ASSERT_NE(sprite, nullptr) << e->imageName;
        EXPECT_FALSE(sprite->isShowingPlaceholder()) << e->imageName;
        SpawnManager::getInstance()->returnCandySprite(e);
    }
    EXPECT_EQ(log->lines.size(), logged);
}

// Missing artwork never stops play: a missing layout or frame shows the
// placeholder and says so once.
TEST_F(CandySpriteTest, MissingArtworkShowsThePlaceholder) {
    const size_t logged = log->lines.size();
    // No lawnmower of a colour beyond the seven is ever drawn.
    ProbeElement* unknown = placeProbe(1, 2, CandyKind(CandyType::Lawnmower, static_cast<CandyColor>(9), 1));
    auto* hole = dynamic_cast<engine::Sprite*>(unknown->body);
    ASSERT_NE(hole, nullptr);
    EXPECT_TRUE(hole->isShowingPlaceholder());
    EXPECT_EQ(unknown->timeline.get(), nullptr);
    EXPECT_EQ(log->lines.size(), logged + 1);
    int ended = 0;
    unknown->playAnim("explode", false, [&] { ++ended; });
    EXPECT_EQ(ended, 1);

    ProbeElement* stone = placeProbe(1, 3, CandyKind(CandyType::Stone, CandyColor::None, 9));
    auto* frame = dynamic_cast<engine::Sprite*>(stone->body);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isShowingPlaceholder());
    EXPECT_EQ(log->lines.size(), logged + 2);
}

TEST_F(CandySpriteTest, AReusedElementStartsFromAClearState) {
    CandySprite* candy = putColor(2, 2, 1);
    candy->skipNextHit = true;
    candy->pendingDestroys = 2;
    candy->function = CandyFunction::Cross;
    candy->detached = true;
    candy->path.addMove(1, 0, 0);
    candy->setOpacity(0);
    ASSERT_TRUE(candy->initWithKind(CandyKind(CandyType::Color, CandyColor::Color5), board));
    EXPECT_EQ(candy->state, ElementState::Off);
    EXPECT_EQ(candy->row, -1);
    EXPECT_EQ(candy->col, -1);
    EXPECT_FALSE(candy->skipNextHit);
    EXPECT_FALSE(candy->detached);
    EXPECT_FALSE(candy->destroying);
    EXPECT_EQ(candy->pendingDestroys, 0);
    EXPECT_EQ(candy->function, CandyFunction::None);
    EXPECT_TRUE(candy->path.empty());
    EXPECT_EQ(candy->getOpacity(), 255);
    EXPECT_EQ(candy->imageName, "match/images/candy/brick5_0.png");
    // The board still names it at (2, 2); put it back there for the fixture's clean-up.
    candy->putOnBoard(2, 2);
}

// Each type enters its own layer and leaves it again without being destroyed.
TEST_F(CandySpriteTest, ElementsEnterAndLeaveTheirOwnLayer) {
    struct Case {
        CandyKind kind;
        int layer;  // 0 candy, 1 floor, 2 overlay, 3 none
    };
    const Case cases[] = {
        {CandyKind(CandyType::Stone, CandyColor::None, 1), 0},
        {CandyKind(CandyType::Tile, CandyColor::None, 1), 1},
        {CandyKind(CandyType::Tied, CandyColor::None, 1), 2},
        {CandyKind(CandyType::Ground, CandyColor::None, 1), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toInt(c.kind.type));
        ProbeElement* e = placeProbe(3, 3, c.kind);
        EXPECT_EQ(e->row, 3);
        EXPECT_EQ(e->col, 3);
        EXPECT_EQ(candyAt(3, 3) == e, c.layer == 0);
        EXPECT_EQ(board->getBottomCandy(3, 3) == e, c.layer == 1);
        EXPECT_EQ(board->getTopCandies(3, 3).contains(e), c.layer == 2);
        e->putOffBoard();
        EXPECT_EQ(e->state, ElementState::Lifted);
        EXPECT_EQ(candyAt(3, 3), nullptr);
        EXPECT_EQ(board->getBottomCandy(3, 3), nullptr);
        EXPECT_TRUE(board->getTopCandies(3, 3).empty());
        e->destroyImmediately(false, false);
        EXPECT_EQ(e->getParent(), nullptr);
    }
}

// A fall of two cells is one slide of 0.13 x sqrt(2) s; 0.05 s after landing the
// candy squashes and springs back to its own scale and cell.
TEST_F(CandySpriteTest, AFallingCandyLandsAndBounces) {
    CandySprite* candy = putColor(1, 0, 4);
    ASSERT_NE(candy, nullptr);
    candy->addNextMovePos(2, 0, false, 0);
    candy->addNextMovePos(3, 0, false, 0);
    EXPECT_EQ(candy->path.count(), 1);
    EXPECT_NEAR(candy->getMoveLength(), 0.13f * std::sqrt(2.0f), 1e-5f);
    EXPECT_EQ(candyAt(3, 0), candy);
    EXPECT_EQ(candyAt(1, 0), nullptr);
    candy->startMoving();
    EXPECT_TRUE(candy->path.empty());
    EXPECT_EQ(candy->state, ElementState::Lifted);
    const int landed = framesUntil([&] { return candy->state == ElementState::Idle; });
    EXPECT_TRUE(testing_support::withinOneStep(landed, 0.13f * std::sqrt(2.0f))) << landed;
    const engine::Vec2 cell = board->getCellPos(3.0f, 0.0f);
    EXPECT_NEAR(candy->getPositionY(), cell.y, 0.01f);

    stepSeconds(0.05f + 0.1f);
    EXPECT_LT(candy->getPositionY(), cell.y - 1.0f);  // squashed down into the cell
    EXPECT_NE(candy->getScaleY(), candy->getScaleX());
    stepSeconds(0.3f);
    EXPECT_NEAR(candy->getPositionY(), cell.y, 0.01f);
    EXPECT_FLOAT_EQ(candy->getScaleX(), layer->getElementScale());
    EXPECT_FLOAT_EQ(candy->getScaleY(), layer->getElementScale());
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

TEST_F(CandySpriteTest, ANewCandyWaitsHiddenThenAppears) {
    CandySprite* candy =
        SpawnManager::getInstance()->spawnCandySprite(CandyKind(CandyType::Color, CandyColor::Color2), board);
    layer->getLayer(BoardServices::kZCandies)->addChild(candy);
    candy->setPosition(board->getCellPos(-1.0f, 3.0f));
    candy->row = -1;
    candy->col = 3;
    candy->onEnterBoard(board);
    candy->addNextMovePos(0, 3, 0.26f);
    EXPECT_FALSE(candy->isVisible());
    EXPECT_EQ(candy->getOpacity(), 0);
    EXPECT_EQ(candyAt(0, 3), candy);
    EXPECT_NEAR(candy->getMoveLength(), 0.26f + 0.13f, 1e-5f);
    // The same cell again adds nothing.
    candy->addNextMovePos(0, 3, 0.5f);
    EXPECT_NEAR(candy->getMoveLength(), 0.26f + 0.13f, 1e-5f);
    candy->startMoving();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(candy->isVisible());
    EXPECT_EQ(candy->getOpacity(), 255);
    EXPECT_EQ(candy->state, ElementState::Idle);
}

TEST_F(CandySpriteTest, APortalIsTakenOnlyOncePerFall) {
    CandySprite* candy = putColor(0, 0, 2);
    EXPECT_FALSE(candy->addNextMovePos(0, 0, pro::Direction::Down, pro::Direction::Down));
    EXPECT_TRUE(candy->addNextMovePos(3, 3, pro::Direction::Down, pro::Direction::Down));
    EXPECT_EQ(candyAt(3, 3), candy);
    EXPECT_EQ(candyAt(0, 0), nullptr);
    // Back at the entrance later in the same fall: that portal is not taken again.
    candy->addNextMovePos(4, 3, false, 0);
    candy->row = 0;
    candy->col = 0;
    board->setCandy(4, 3, nullptr);
    board->setCandy(0, 0, candy);
    EXPECT_FALSE(candy->addNextMovePos(4, 3, pro::Direction::Down, pro::Direction::Down));
    candy->path.clear();
}

TEST_F(CandySpriteTest, BordersMarkTheNeighboursOfAnotherKind) {
    ProbeElement* a = placeProbe(1, 1, CandyKind(CandyType::Bubble, CandyColor::None, 1));
    EXPECT_EQ(a->calcBorder(), 255);
    ProbeElement* b = placeProbe(1, 2, CandyKind(CandyType::Bubble, CandyColor::None, 1));
    ProbeElement* c = placeProbe(2, 2, CandyKind(CandyType::Bubble, CandyColor::None, 1));
    EXPECT_EQ(a->calcBorder(), 255 & ~8 & ~64);  // right and down-right are bubbles
    EXPECT_EQ(b->calcBorder(), 255 & ~2 & ~4);   // left and down
    EXPECT_EQ(c->calcBorder(), 255 & ~1 & ~16);  // up and up-left
    c->destroying = true;
    EXPECT_EQ(c->calcBorder(), 255);
    c->destroying = false;
    for (int col = 0; col < 4; ++col) EXPECT_NE(board->getCell(0, col), nullptr);
    // Off the board every side counts as open.
    b->board = nullptr;
    EXPECT_EQ(b->calcBorder(), 255);
    b->board = board;
}

}  // namespace
