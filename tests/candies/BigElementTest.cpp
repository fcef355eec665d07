// Elements of 2 x 2 cells: the board places a master and three parts; tables lose
// one dish per wave of neighbouring matches, doors open with delivered keys (the
// key goes to the door with the fewest locks left), umbrellas collect the colours
// of their level and then blast the board.
#include <gtest/gtest.h>

#include <functional>

#include "GoalElementFixture.h"
#include "board/BoardInvariants.h"
#include "candies/BigCandySprite.h"
#include "candies/BombCandySprite.h"
#include "candies/ColorFamilyCandySprite.h"
#include "candies/RainbowCandySprite.h"
#include "candies/StripedCandySprite.h"
#include "engine/Sprite.h"
#include "support/Util.h"

namespace {

using testing_support::GoalElementFixture;
using testing_support::LevelSketch;

constexpr int kTableGoal = 25;
constexpr int kDoorGoal = 26;
constexpr int kUmbrellaGoal = 27;
constexpr int kTableId = 33;
constexpr int kDoorId = 34;
constexpr int kUmbrellaId = 35;

int layoutCode(int id, int level) { return id | (level << 24); }

class BigElementTest : public GoalElementFixture {
protected:
    // An empty rows x cols board with the 2 x 2 elements of `bigs` (row, col, layout
    // code) placed by the board's own set-up, and one goal.
    bool loadWith(int rows, int cols, std::vector<std::array<int, 3>> bigs, int goal, int count) {
        LevelSketch sketch = LevelSketch::filled(rows, cols);
        sketch.board().layoutCodes = std::move(bigs);
        if (goal) sketch.targets.push_back({goal, count});
        return load(sketch) && settle();
    }
    // True when no part of a 2 x 2 element of the type stands on the four cells from (row, col).
    bool gone(int row, int col, CandyType type) const {
        for (int dr = 0; dr < 2; ++dr)
            for (int dc = 0; dc < 2; ++dc)
                if (const CandySprite* e = candyAt(row + dr, col + dc); e && e->kind.type == type)
                    return false;
        return true;
    }
    // A neighbour's match of the colour reaching the element on (row, col), in wave `uid`.
    void neighbourMatch(int row, int col, int uid, CandyColor color) {
        candyAt(row, col)->destroy(uid, ExplosionReason::Neighbor, 500, false, ExplosionReason::Match, color);
    }
    template <typename T>
    T* bigAt(int row, int col) const {
        return dynamic_cast<T*>(candyAt(row, col));
    }
};

TEST_F(BigElementTest, TheBoardPlacesAMasterAndThreePartsThatNameIt) {
    ASSERT_TRUE(loadWith(4, 4, {{1, 1, layoutCode(kTableId, 3)}}, 0, 0));
    auto* table = bigAt<TableCandySprite>(1, 1);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isMaster());
    EXPECT_EQ(table->kind.level, 3);
    ASSERT_NE(table->body, nullptr);
    EXPECT_TRUE(shown(table, "dish3"));
    EXPECT_FALSE(shown(table, "dish4"));
    for (const auto& [r, c] : {std::pair{1, 2}, {2, 1}, {2, 2}}) {
        auto* part = bigAt<TableCandySprite>(r, c);
        ASSERT_NE(part, nullptr) << r << "," << c;
        EXPECT_FALSE(part->isMaster());
        EXPECT_EQ(part->getMaster(), table);
        EXPECT_EQ(part->kind.level, 0);
        EXPECT_EQ(part->body, nullptr);
    }
}

TEST_F(BigElementTest, ATableLosesOneDishPerWaveOfNeighboursAndBreaksWithItsLast) {
    ASSERT_TRUE(loadWith(4, 4, {{1, 1, layoutCode(kTableId, 3)}}, kTableGoal, 1));
    auto* table = bigAt<TableCandySprite>(1, 1);
    ASSERT_NE(table, nullptr);
    // Two matches of one wave beside two of its parts: one dish.
    neighbourMatch(1, 2, 7, CandyColor::Color1);
    neighbourMatch(2, 1, 7, CandyColor::Color2);
    EXPECT_EQ(table->kind.level, 2);
    EXPECT_FALSE(shown(table, "dish3"));
    // A line through it in the same wave is a direct hit and takes another.
    candyAt(2, 2)->destroy(7, ExplosionReason::Line, 0, false, ExplosionReason::Match, CandyColor::None);
    EXPECT_EQ(table->kind.level, 1);
    EXPECT_EQ(candyAt(1, 1), table);
    ASSERT_TRUE(settle());
    EXPECT_EQ(level->targets[0].remaining, 1);
    // The next wave takes the last dish: the table and its parts leave, collected.
    neighbourMatch(1, 1, 8, CandyColor::Color3);
    EXPECT_TRUE(table->isDestroying());
    ASSERT_TRUE(settleAll());
    EXPECT_TRUE(gone(1, 1, CandyType::Table));
    EXPECT_EQ(level->targets[0].remaining, 0);
    expectCountersDown();
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

class DoorTest : public BigElementTest {
protected:
    // Doors needing 1 and 3 keys on the top rows, keys of colour 1 below them.
    bool loadDoors() {
        if (!loadWith(5, 4, {{0, 0, layoutCode(kDoorId, 1)}, {0, 2, layoutCode(kDoorId, 3)}}, kDoorGoal, 2))
            return false;
        for (int c = 0; c < 4; ++c) keys[c] = put(4, c, CandyKind(CandyType::Key, CandyColor::Color1));
        return bigAt<DoorCandySprite>(0, 0) && bigAt<DoorCandySprite>(0, 2);
    }
    void breakKey(int c, int uid) {
        keys[c]->destroy(uid, ExplosionReason::Match, 0, false, ExplosionReason::Match, CandyColor::None);
    }
    CandySprite* keys[4] = {};
};

TEST_F(DoorTest, KeysGoToTheDoorWithTheFewestLocksThatStillWaits) {
    ASSERT_TRUE(loadDoors());
    auto* small = bigAt<DoorCandySprite>(0, 0);
    auto* big = bigAt<DoorCandySprite>(0, 2);
    EXPECT_TRUE(shown(big, "lock3"));
    EXPECT_FALSE(shown(big, "lock4"));
    // Two keys of one wave: the first to the door needing one, the second to the other.
    breakKey(0, 3);
    EXPECT_EQ(small->pendingKeys, 1);
    EXPECT_EQ(layer->turn().lockCount, 1);
    breakKey(1, 3);
    EXPECT_EQ(small->pendingKeys, 1);
    EXPECT_EQ(big->pendingKeys, 1);
    EXPECT_EQ(layer->turn().lockCount, 2);
    ASSERT_TRUE(settleAll());
    // The small door opened and left with its parts, collected; the big one has two locks.
    EXPECT_TRUE(gone(0, 0, CandyType::Door));
    EXPECT_EQ(candyAt(0, 2), big);
    EXPECT_EQ(level->targets[0].remaining, 1);
    EXPECT_EQ(big->kind.level, 2);
    EXPECT_EQ(big->pendingKeys, 0);
    EXPECT_FALSE(shown(big, "lock3"));
    EXPECT_TRUE(shown(big, "lock2"));
    expectCountersDown();
}

// A rainbow that turns keys into striped candies sends each key to its door first.
TEST_F(DoorTest, KeysConvertedByARainbowStillOpenTheirDoors) {
    ASSERT_TRUE(loadDoors());
    auto* small = bigAt<DoorCandySprite>(0, 0);
    auto* big = bigAt<DoorCandySprite>(0, 2);
    RainbowCandySprite::destroyRainbow(2, 0, board, CandyFunction::Horizontal, CandyColor::Color1, 7,
                                       ExplosionReason::Match, false, false, nullptr);
    int converted = 0;
    for (int f = 0; f < 120 && converted < 4; ++f) {
        step(1);
        converted = 0;
        for (int c = 0; c < 4; ++c)
            if (const CandySprite* e = candyAt(4, c);
                e && (e->kind.type == CandyType::Horizontal || e->kind.type == CandyType::Vertical))
                ++converted;
    }
    ASSERT_EQ(converted, 4) << "every key became a striped candy";
    EXPECT_EQ(small->pendingKeys + big->pendingKeys, 4);
    ASSERT_TRUE(settleAll());
    EXPECT_TRUE(gone(0, 0, CandyType::Door));
    EXPECT_TRUE(gone(0, 2, CandyType::Door));
    EXPECT_EQ(level->targets[0].remaining, 0);
    expectCountersDown();
}

TEST_F(DoorTest, ADoorTakesNoMoreKeysThanItHasLocksAndAKeyWithoutDoorJustBreaks) {
    ASSERT_TRUE(loadWith(4, 4, {{0, 0, layoutCode(kDoorId, 2)}}, kDoorGoal, 1));
    auto* door = bigAt<DoorCandySprite>(0, 0);
    ASSERT_NE(door, nullptr);
    for (int c = 0; c < 3; ++c) keys[c] = put(3, c, CandyKind(CandyType::Key, CandyColor::Color2));
    breakKey(0, 5);
    breakKey(1, 5);  // with one key flying the door still waits for a second
    EXPECT_EQ(door->pendingKeys, 2);
    breakKey(2, 5);  // but not for a third: it breaks like a plain candy
    EXPECT_EQ(door->pendingKeys, 2);
    EXPECT_EQ(layer->turn().lockCount, 2);
    EXPECT_TRUE(keys[2]->isDestroying());
    ASSERT_TRUE(settleAll());
    EXPECT_TRUE(gone(0, 0, CandyType::Door));
    EXPECT_EQ(level->targets[0].remaining, 0);
    expectCountersDown();
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

// A blast that runs through a key before it reaches the door: the door still waits for
// its own (ignored) hit when the key breaks, and must take the key all the same,
// or the level, which makes no more keys than the door has locks, can never open it.
TEST_F(DoorTest, AKeyBrokenByABlastThatHasYetToReachTheDoorStillOpensIt) {
    struct BlastCase {
        const char* name;
        std::function<void(Board*)> blast;
    };
    const BlastCase cases[] = {
        {"column blast from above the key",
         [](Board* b) {
             (void)VerticalCandySprite::destroyVertically(0, 0, b, 9, ExplosionReason::Match, false, false);
         }},
        {"bomb beside the key, the door in its outer ring",
         [](Board* b) {
             (void)BombCandySprite::destroyBomb(1, 0, b, 9, ExplosionReason::Match, false, false);
         }},
    };
    for (const BlastCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        TearDown();
        SetUp();
        // The key on (2, 0), the door of one lock on rows 3 and 4 below it.
        ASSERT_TRUE(loadWith(5, 4, {{3, 0, layoutCode(kDoorId, 1)}}, kDoorGoal, 1));
        auto* door = bigAt<DoorCandySprite>(3, 0);
        ASSERT_NE(door, nullptr);
        CandySprite* key = put(2, 0, CandyKind(CandyType::Key, CandyColor::Color3));
        tc.blast(board);
        ASSERT_GE(framesUntil([key] { return key->destroying; }), 0) << "the blast breaks the key";
        EXPECT_EQ(door->state, ElementState::Destroying) << "the door's own hit is still to come";
        EXPECT_EQ(door->pendingKeys, 1);
        ASSERT_TRUE(settleAll());
        EXPECT_TRUE(gone(3, 0, CandyType::Door));
        EXPECT_EQ(level->targets[0].remaining, 0);
        expectCountersDown();
        EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
    }
}

TEST_F(BigElementTest, ADoorIgnoresEveryHitButADeliveredKey) {
    ASSERT_TRUE(loadWith(4, 4, {{1, 1, layoutCode(kDoorId, 1)}}, 0, 0));
    auto* door = bigAt<DoorCandySprite>(1, 1);
    ASSERT_NE(door, nullptr);
    door->destroy(2, ExplosionReason::Bomb, 0, false, ExplosionReason::Match, CandyColor::None);
    candyAt(2, 2)->destroy(2, ExplosionReason::Delivery, 0, false, ExplosionReason::Match, CandyColor::None);
    neighbourMatch(1, 2, 2, CandyColor::Color1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(door->kind.level, 1);
    EXPECT_EQ(candyAt(1, 1), door);
}

TEST(UmbrellaColours, EachLevelNamesItsColours) {
    struct Case {
        int level;
        std::vector<int> colours;
    };
    const Case cases[] = {{1, {}},
                          {50, {}},
                          {51, {1, 2, 3, 4, 5}},
                          {52, {1, 2, 3, 4, 6}},
                          {61, {1, 2, 3, 4, 5, 6}},
                          {62, {1, 2, 3, 4, 6, 7}},
                          {70, {1, 2, 3, 4, 5, 6, 7}},
                          {53, {1, 2, 3, 4}},
                          {99, {1, 2, 3, 4}}};
    for (const Case& c : cases) {
        const std::array<bool, 8> need = UmbrellaCandySprite::neededColors(c.level);
        std::vector<int> got;
        for (int i = 0; i < 8; ++i)
            if (need[i]) got.push_back(i);
        EXPECT_EQ(got, c.colours) << "level " << c.level;
    }
}

class UmbrellaTest : public BigElementTest {};

TEST_F(UmbrellaTest, AnUmbrellaFillsOnePiecePerNeededColourAndThenBlastsTheBoard) {
    ASSERT_TRUE(loadWith(6, 6, {{0, 0, layoutCode(kUmbrellaId, 51)}, {4, 4, layoutCode(kUmbrellaId, 51)}},
                         kUmbrellaGoal, 1));
    auto* umbrella = bigAt<UmbrellaCandySprite>(0, 0);
    auto* other = bigAt<UmbrellaCandySprite>(4, 4);
    ASSERT_NE(umbrella, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(umbrella->needed, 5);
    EXPECT_FALSE(shown(umbrella, "piece_1"));
    // Colour 6 is not one of its colours, and a colour counts once.
    neighbourMatch(1, 1, 1, CandyColor::Color6);
    neighbourMatch(0, 1, 2, CandyColor::Color1);
    neighbourMatch(1, 0, 3, CandyColor::Color1);
    EXPECT_EQ(umbrella->needed, 4);
    EXPECT_TRUE(shown(umbrella, "piece_1"));
    EXPECT_FALSE(shown(umbrella, "piece_6"));
    for (int c = 2; c <= 4; ++c) neighbourMatch(1, 1, 3 + c, static_cast<CandyColor>(c));
    EXPECT_EQ(umbrella->needed, 1);
    EXPECT_EQ(board->busyCount, 0);
    ASSERT_TRUE(settle());
    // Candies to be blasted: one near, one far.
    CandySprite* near = putColor(2, 0, 3);
    CandySprite* far = putColor(5, 0, 2);
    neighbourMatch(0, 1, 20, CandyColor::Color5);
    EXPECT_EQ(umbrella->needed, 0);
    EXPECT_TRUE(umbrella->destroying);
    EXPECT_EQ(board->busyCount, 1);
    EXPECT_FALSE(near->isDestroying());  // nothing is hit before the shake ends
    // The blast waits for the shake; each candy breaks 0.06 s later per cell of distance.
    const float shake = pro::Util::getAnimLength(umbrella->timeline.get(), "shake");
    int idleAt = -1, nearAt = -1, farAt = -1;
    for (int f = 0; f <= 240 && farAt < 0; ++f) {
        if (idleAt < 0 && board->busyCount == 0) idleAt = f;
        if (nearAt < 0 && near->destroying) nearAt = f;
        if (farAt < 0 && far->destroying) farAt = f;
        step(1);
    }
    const float blast = shake + UmbrellaCandySprite::kBlastDelay;
    EXPECT_TRUE(testing_support::withinOneStep(idleAt, blast)) << idleAt;
    EXPECT_TRUE(testing_support::withinOneStep(nearAt, blast + 2 * UmbrellaCandySprite::kBlastStep))
        << nearAt;
    EXPECT_TRUE(testing_support::withinOneStep(farAt, blast + 5 * UmbrellaCandySprite::kBlastStep)) << farAt;
    ASSERT_TRUE(settleAll());
    EXPECT_TRUE(gone(0, 0, CandyType::Umbrella));
    // The other umbrella is not hit by the blast.
    EXPECT_EQ(candyAt(4, 4), other);
    EXPECT_EQ(other->needed, 5);
    EXPECT_EQ(level->targets[0].remaining, 0);
    expectCountersDown();
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

}  // namespace

namespace {

// The board places a 2 x 2 element at the middle of its four cells; its picture
// must be drawn round that point, or it lies half a cell over its neighbours.
TEST_F(BigElementTest, EachPictureCoversItsOwnFourCells) {
    for (const int id : {kTableId, kDoorId, kUmbrellaId}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(loadWith(5, 5, {{1, 1, layoutCode(id, id == kUmbrellaId ? 51 : 3)}}, 0, 0));
        CandySprite* master = candyAt(1, 1);
        ASSERT_NE(master, nullptr);
        ASSERT_NE(master->body, nullptr);
        auto* picture = dynamic_cast<engine::Sprite*>(pro::Util::getChildByName(master->body, "main"));
        ASSERT_NE(picture, nullptr);
        const engine::Size size = picture->getContentSize();
        const engine::Vec2 middle =
            picture->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
        const engine::Vec2 cells = master->getParent()->convertToWorldSpace(board->getCellPos(1.5f, 1.5f));
        EXPECT_NEAR(middle.x, cells.x, 1.0f);
        EXPECT_NEAR(middle.y, cells.y, 1.0f);
    }
}

}  // namespace
