// Mouseboxes and their mice on real boards: the layers a level value gives, the
// layer each hit peels, the run of a chased mouse into a free neighbouring box
// (or back into its own), and the mouse caught for the goal when its box breaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CounterCheck.h"
#include "ElementBoardFixture.h"
#include "board/BoardInvariants.h"
#include "candies/MouseboxCandySprite.h"
#include "engine/Timeline.h"
#include "support/Util.h"

namespace {

using testing_support::ElementBoardFixture;
using testing_support::LevelSketch;

// Sits in the low bits of a layout code, while loadBoxes shifts the box value to bit 24. Value 13
// therefore gives 0x0D00001F.
constexpr int kMouseboxId = 31;

// Row and column count from 0. A value of 12 means two layers and a mouse, 2 the same box empty.
struct BoxAt {
    int row, col, value;  // value: layers, plus 10 with a mouse inside
};

// A box's level and the layers it draws are checked separately, because a hit lowers the level at
// once while the picture follows only when the animation ends.
class MouseboxTest : public ElementBoardFixture {
protected:
    // Builds a 3 by 4 board, puts the boxes on it and lets it come to rest, so a test's first hit
    // is the only thing moving. False means that the load or the settling failed; loadError is
    // what the callers print.
    bool loadBoxes(const std::vector<BoxAt>& boxes) {
        LevelSketch sketch = LevelSketch::filled(3, 4);
        for (const BoxAt& b : boxes)
            sketch.board().layoutCodes.push_back({b.row, b.col, kMouseboxId | (b.value << 24)});
        // The goal wants two, so catching a single mouse still leaves 1 and a mouse that merely
        // ran leaves 2.
        sketch.targets = {{19, 2}};
        if (!load(sketch)) return false;
        return settle();
    }
    MouseboxCandySprite* box(int row, int col) const {
        return dynamic_cast<MouseboxCandySprite*>(candyAt(row, col));
    }
    // Strikes the box itself, as a line passing over it does; a line beside it would not count.
    static void hit(CandySprite* e) {
        e->destroy(5, ExplosionReason::Line, 0, false, ExplosionReason::Match, CandyColor::None);
    }
    // One digit per layer slot, lowest index first. A slot without a node reads '0' just like a
    // hidden one, so three layers give "1110".
    static std::string layersShown(const MouseboxCandySprite* b) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += b->layers[i] && b->layers[i]->isVisible() ? '1' : '0';
        return s;
    }
    // Looks at the mouse picture inside the box's own body, not at the mouse sprite, which has its
    // own visibility. A missing node counts as not drawn.
    static bool drawsMouse(const MouseboxCandySprite* b) {
        const engine::Node* n = pro::Util::getChildByName(b->body, "mouse_body");
        return n && n->isVisible();
    }
    void expectCountersDown() const { testing_support::expectCountersDown(*board, *layer); }
};

TEST_F(MouseboxTest, ALevelValueGivesTheLayersAndAMouseInside) {
    ASSERT_TRUE(loadBoxes({{1, 1, 13}, {1, 3, 2}})) << loadError;
    MouseboxCandySprite* full = box(1, 1);
    MouseboxCandySprite* empty = box(1, 3);
    ASSERT_NE(full, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(full->kind.level, 3);
    EXPECT_EQ(layersShown(full), "1110");
    ASSERT_NE(full->mouse, nullptr);
    // While it sits inside, the mouse sprite is hidden at the box's position and the box draws the
    // mouse instead.
    EXPECT_FALSE(full->mouse->isVisible());
    EXPECT_EQ(full->mouse->getPosition(), full->getPosition());
    EXPECT_TRUE(drawsMouse(full));
    EXPECT_EQ(empty->kind.level, 2);
    EXPECT_EQ(layersShown(empty), "1100");
    EXPECT_EQ(empty->mouse, nullptr);
    EXPECT_FALSE(drawsMouse(empty));
    // Matches and rainbows beside a box break it; lines only when they pass over it.
    EXPECT_TRUE(full->isExplodableByNeighbor(ExplosionReason::Match, CandyColor::Color1));
    EXPECT_TRUE(full->isExplodableByNeighbor(ExplosionReason::Rainbow, CandyColor::Color1));
    EXPECT_FALSE(full->isExplodableByNeighbor(ExplosionReason::Line, CandyColor::Color1));
}

TEST_F(MouseboxTest, AHitPeelsTheTopLayerAndChasesTheMouseIntoTheFreeBoxBeside) {
    // (0,1) is free, (1,2) already has a mouse, (1,0) is a plain candy.
    ASSERT_TRUE(loadBoxes({{1, 1, 13}, {0, 1, 2}, {1, 2, 11}})) << loadError;
    MouseboxCandySprite* hitBox = box(1, 1);
    MouseboxCandySprite* freeBox = box(0, 1);
    MouseCandySprite* mouse = hitBox->mouse;
    ASSERT_NE(mouse, nullptr);

    // No frame passes before the checks that follow: the level, the handover from mouse to
    // incoming and the turn lock all change within the hit.
    hit(hitBox);
    EXPECT_EQ(hitBox->kind.level, 2);
    // The animation is numbered by the level before the hit, 3, not by the 2 that is left.
    EXPECT_EQ(hitBox->timeline->getPlayingAnimationName(), "off3");
    EXPECT_FALSE(hitBox->destroying);
    EXPECT_EQ(hitBox->mouse, nullptr);
    EXPECT_EQ(freeBox->incoming, mouse);
    EXPECT_EQ(mouse->runDir, pro::Direction::Up);
    // Row comes first: one up from (1,1) is (0,1).
    EXPECT_EQ(mouse->toPos, pro::IntVec2(0, 1));
    // The run holds one turn lock, which is released once the mouse has entered the other box.
    EXPECT_EQ(layer->turn().lockCount, 1);
    EXPECT_EQ(mouse->timeline->getPlayingAnimationName(), "move_top");

    // It shows halfway, the peeled layer goes when "off3" ends, the box stops
    // drawing the mouse after 0.3 s, and the mouse is in the other box after 0.4 s.
    const int shown = framesUntil([&] { return mouse->isVisible(); });
    // Each framesUntil counts on from where the previous one stopped, so the counts are added up
    // to get the time since the hit.
    EXPECT_TRUE(testing_support::withinOneStep(shown, 0.2f)) << shown;
    EXPECT_EQ(layersShown(hitBox), "1110");
    const int peeled = framesUntil([&] { return layersShown(hitBox) == "1100"; });
    EXPECT_TRUE(testing_support::withinOneStep(shown + peeled, 0.3f)) << peeled;
    EXPECT_FALSE(drawsMouse(hitBox));
    const int entered = framesUntil([&] { return freeBox->mouse == mouse; });
    EXPECT_TRUE(testing_support::withinOneStep(shown + peeled + entered, 0.4f)) << entered;
    EXPECT_EQ(freeBox->incoming, nullptr);
    EXPECT_FALSE(mouse->isVisible());
    EXPECT_TRUE(drawsMouse(freeBox));
    EXPECT_EQ(freeBox->timeline->getPlayingAnimationName(), "enter1");
    EXPECT_EQ(layer->turn().lockCount, 0);
    ASSERT_TRUE(settle());
    // Changing boxes is not a catch, so the goal has not moved.
    EXPECT_EQ(level->targets[0].remaining, 2);
    expectCountersDown();
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

TEST_F(MouseboxTest, WithNoFreeBoxTheMouseRunsBackIntoItsOwnBox) {
    ASSERT_TRUE(loadBoxes({{1, 1, 12}})) << loadError;
    MouseboxCandySprite* b = box(1, 1);
    MouseCandySprite* mouse = b->mouse;
    ASSERT_NE(mouse, nullptr);
    hit(b);
    // Its own box is booked as the destination, in the same way as a neighbour would be, and the
    // run back takes the same 0.4 s.
    EXPECT_EQ(b->incoming, mouse);
    EXPECT_EQ(mouse->runDir, pro::Direction::None);
    const int back = framesUntil([&] { return b->mouse == mouse; });
    EXPECT_TRUE(testing_support::withinOneStep(back, 0.4f)) << back;
    EXPECT_TRUE(drawsMouse(b));
    EXPECT_EQ(b->kind.level, 1);
    ASSERT_TRUE(settle());
    expectCountersDown();
}

TEST_F(MouseboxTest, TheLastLayerBreaksTheBoxAndItsMouseIsCaughtForTheGoal) {
    ASSERT_TRUE(loadBoxes({{1, 1, 11}})) << loadError;
    MouseboxCandySprite* b = box(1, 1);
    MouseCandySprite* mouse = b->mouse;
    ASSERT_NE(mouse, nullptr);
    // Counted after loading and before the hit, so the one extra at the end is this mouse.
    const int pooledMice = pooled(CandyType::Mouse);
    hit(b);
    EXPECT_TRUE(b->destroying);
    EXPECT_EQ(b->kind.level, 0);
    // The mouse runs back, finds its box breaking or gone, and flies to the goal.
    ASSERT_GE(framesUntil([&] { return board->flyingCount == 1; }), 0);
    // The turn lock is already gone at take-off; from here flyingCount stands for the mouse, and
    // the goal drops from 2 to 1 only after the flight.
    EXPECT_EQ(layer->turn().lockCount, 0);
    EXPECT_EQ(level->targets[0].remaining, 2);
    ASSERT_TRUE(settle());
    EXPECT_EQ(level->targets[0].remaining, 1);
    EXPECT_EQ(pooled(CandyType::Mouse), pooledMice + 1);
    // The cell may be empty or refilled by now; either passes as long as no mousebox stands there.
    EXPECT_NE(candyAt(1, 1) ? candyAt(1, 1)->kind.type : CandyType::None, CandyType::Mousebox);
    expectCountersDown();
}

// The first hit books the middle box through incoming, so the second mouse finds it taken although
// nobody is inside yet, and turns back to its own box.
TEST_F(MouseboxTest, TwoMiceNeverRunIntoTheSameBox) {
    // Both mice have only the box at (1,1) beside them.
    ASSERT_TRUE(loadBoxes({{1, 0, 12}, {1, 1, 1}, {1, 2, 12}})) << loadError;
    MouseCandySprite* left = box(1, 0)->mouse;
    MouseCandySprite* right = box(1, 2)->mouse;
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    hit(box(1, 0));
    hit(box(1, 2));
    EXPECT_EQ(box(1, 1)->incoming, left);
    EXPECT_EQ(right->runDir, pro::Direction::None);
    // One lock for each run, the one that goes back included.
    EXPECT_EQ(layer->turn().lockCount, 2);
    ASSERT_TRUE(settle());
    EXPECT_EQ(box(1, 1)->mouse, left);
    EXPECT_EQ(box(1, 2)->mouse, right);
    EXPECT_EQ(box(1, 0)->mouse, nullptr);
    EXPECT_EQ(level->targets[0].remaining, 2);
    expectCountersDown();
}

// No hit and no frames here: taking the box off the board must itself return the mouse, and clear
// the box's pointer to it.
TEST_F(MouseboxTest, ABoxLeavingTheBoardGivesItsMouseBackToThePool) {
    ASSERT_TRUE(loadBoxes({{1, 1, 14}})) << loadError;
    MouseboxCandySprite* b = box(1, 1);
    ASSERT_NE(b->mouse, nullptr);
    const int pooledMice = pooled(CandyType::Mouse);
    clearCandy(1, 1);
    EXPECT_EQ(pooled(CandyType::Mouse), pooledMice + 1);
    EXPECT_EQ(b->mouse, nullptr);
}

}  // namespace
