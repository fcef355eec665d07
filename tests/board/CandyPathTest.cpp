// Movement paths: how recorded steps merge, how long a path is in cells and in
// seconds, and what its actions do to a node on the fixed 1/60 s step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "board/CandyPath.h"
#include "engine/Actions.h"
#include "engine/Node.h"

namespace {

using Kind = CandyPath::StepKind;
using Step = CandyPath::Step;
using pro::Direction;

// These helpers fill a Step in the order kind, direction, length, lean, row, col, seconds. Fields
// a kind does not use are zero, and expectSteps compares them too, so a recorded step must also
// leave them at zero.
Step delay(float s) { return Step{Kind::Delay, 0, 0, 0, 0, 0, s}; }
Step spawn() { return Step{Kind::Spawn, 0, 0, 0, 0, 0, 0.0f}; }
// The direction is a bit mask with 1 for up, 2 for left, 4 for down and 8 for right. A diagonal
// joins two of them, so down-right is 4 | 8 = 12.
Step move(uint16_t dir, uint16_t len, int16_t lean = 0) {
    return Step{Kind::Move, dir, len, lean, 0, 0, 0.0f};
}
Step holeIn(int16_t r, int16_t c, uint16_t dir) { return Step{Kind::HoleIn, dir, 0, 0, r, c, 0.0f}; }
Step holeOut(int16_t r, int16_t c, uint16_t dir) { return Step{Kind::HoleOut, dir, 0, 0, r, c, 0.0f}; }

std::string describe(const Step& s) {
    return "kind " + std::to_string(static_cast<int>(s.kind)) + " dir " + std::to_string(s.direction) +
           " len " + std::to_string(s.length) + " lean " + std::to_string(s.lean) + " at " +
           std::to_string(s.row) + "," + std::to_string(s.col) + " s " + std::to_string(s.seconds);
}

void expectSteps(const CandyPath& path, const std::vector<Step>& want, const std::string& name) {
    // A failed ASSERT leaves only this helper, not the calling test. It has to come before the
    // loop, which indexes want by the path's own count.
    ASSERT_EQ(path.count(), static_cast<int>(want.size())) << name;
    for (int i = 0; i < path.count(); ++i) {
        const Step& got = path.getStep(i);
        const Step& w = want[static_cast<size_t>(i)];
        EXPECT_EQ(got.kind, w.kind) << name << " step " << i << ": " << describe(got);
        EXPECT_EQ(got.direction, w.direction) << name << " step " << i << ": " << describe(got);
        EXPECT_EQ(got.length, w.length) << name << " step " << i << ": " << describe(got);
        EXPECT_EQ(got.lean, w.lean) << name << " step " << i << ": " << describe(got);
        EXPECT_EQ(got.row, w.row) << name << " step " << i << ": " << describe(got);
        EXPECT_EQ(got.col, w.col) << name << " step " << i << ": " << describe(got);
        // Seconds get a tolerance because merged delays are float sums: 0.1f + 0.2f need not equal
        // 0.3f bit for bit.
        EXPECT_NEAR(got.seconds, w.seconds, 1e-6) << name << " step " << i << ": " << describe(got);
    }
}

struct RecordCase {
    const char* name;
    std::function<void(CandyPath&)> record;
    std::vector<Step> want;
};

// A new step is merged only with the one right before it, so two delays with a slide between them
// stay two. Slides also need the same direction. A slide's length is its row count, or its column
// count when no rows are crossed: (-2, 2) is 2 long and (0, -3) is 3 long.
TEST(CandyPathTest, RecordingMergesStepsOfTheSameKind) {
    const std::vector<RecordCase> cases = {
        {"two delays add up", [](CandyPath& p) { p.addDelay(0.1f), p.addDelay(0.2f); }, {delay(0.3f)}},
        {"a second spawn is dropped", [](CandyPath& p) { p.addSpawn(), p.addSpawn(); }, {spawn()}},
        {"a hole-in right after a hole-in is dropped",
         [](CandyPath& p) { p.addHoleIn(1, 2, Direction::Up), p.addHoleIn(4, 5, Direction::Left); },
         {holeIn(1, 2, 1)}},
        {"a hole-out right after a hole-out is dropped",
         [](CandyPath& p) { p.addHoleOut(3, 3, Direction::Down), p.addHoleOut(6, 6, Direction::Up); },
         {holeOut(3, 3, 4)}},
        {"a fall of two then one is one slide of three",
         [](CandyPath& p) { p.addMove(2, 0, 0), p.addMove(1, 0, 0); },
         {move(4, 3)}},
        {"slides in the same diagonal add up and keep the first lean",
         [](CandyPath& p) { p.addMove(1, 1, -1), p.addMove(1, 1, 1); },
         {move(4 | 8, 2, -1)}},
        {"a diagonal slide is not merged with a straight one after it",
         [](CandyPath& p) { p.addMove(1, -1, -1), p.addMove(1, 0, 0); },
         {move(4 | 2, 1, -1), move(4, 1)}},
        {"a slide of nothing adds nothing", [](CandyPath& p) { p.addMove(0, 0, 1); }, {}},
        {"a sideways slide takes its length from the columns",
         [](CandyPath& p) { p.addMove(0, -3, 0); },
         {move(2, 3)}},
        {"an upward and a rightward slide",
         [](CandyPath& p) { p.addMove(-2, 0, 0), p.addMove(0, 4, 0); },
         {move(1, 2), move(8, 4)}},
        {"a diagonal takes its length from the rows",
         [](CandyPath& p) { p.addMove(-2, 2, 1); },
         {move(1 | 8, 2, 1)}},
        {"a new element waits, appears and slides in",
         [](CandyPath& p) { p.addDelay(0.13f), p.addSpawn(), p.addMove(1, 0, 0), p.addMove(1, 0, 0); },
         {delay(0.13f), spawn(), move(4, 2)}},
        {"delays apart from each other stay apart",
         [](CandyPath& p) { p.addDelay(0.1f), p.addMove(1, 0, 0), p.addDelay(0.2f); },
         {delay(0.1f), move(4, 1), delay(0.2f)}},
        {"a portal pass between two falls",
         [](CandyPath& p) {
             // The portal steps separate the two falls, which therefore stay slides of 1 and 3
             // instead of becoming one of 4.
             p.addMove(1, 0, 0), p.addHoleIn(2, 0, Direction::Up), p.addHoleOut(0, 5, Direction::Up),
                 p.addMove(3, 0, 0);
         },
         {move(4, 1), holeIn(2, 0, 1), holeOut(0, 5, 1), move(4, 3)}},
    };
    for (const RecordCase& c : cases) {
        CandyPath path;
        c.record(path);
        expectSteps(path, c.want, c.name);
        EXPECT_EQ(path.empty(), c.want.empty()) << c.name;
    }
}

// Path a ends in a fall of 2 and b begins with a fall of 1, so the seam turns them into one fall
// of 3, and b's delay follows as a step of its own.
TEST(CandyPathTest, AppendingAPathMergesAtTheSeamAndCopyingReplaces) {
    CandyPath a;
    a.addSpawn();
    a.addMove(2, 0, 0);
    CandyPath b;
    b.addMove(1, 0, 0);
    b.addDelay(0.1f);
    a.addPath(b);
    expectSteps(a, {spawn(), move(4, 3), delay(0.1f)}, "appended");
    expectSteps(b, {move(4, 1), delay(0.1f)}, "the appended path is unchanged");

    // The path read here is also the one that grows. Three steps must become exactly six, so the
    // added steps may not be read again as input.
    a.addPath(a);  // appending a path to itself doubles it (the seam merges nothing here)
    expectSteps(a, {spawn(), move(4, 3), delay(0.1f), spawn(), move(4, 3), delay(0.1f)}, "self-appended");

    CandyPath c;
    // This hole-in is there to be lost: if copyTo appended instead of replacing, it would still be
    // the first step.
    c.addHoleIn(1, 1, Direction::Up);
    b.copyTo(c);
    expectSteps(c, {move(4, 1), delay(0.1f)}, "copy replaces every step");
    c.addMove(1, 0, 0);
    expectSteps(b, {move(4, 1), delay(0.1f)}, "the copy is independent");

    c.clear();
    EXPECT_TRUE(c.empty());
    EXPECT_FLOAT_EQ(c.getTimeLength(), 0.0f);
}

TEST(CandyPathTest, AHoleInIsFoundByItsEntranceOnly) {
    CandyPath p;
    EXPECT_FALSE(p.containsHoleIn(2, 3));
    p.addMove(1, 0, 0);
    p.addHoleIn(2, 3, Direction::Up);
    p.addHoleOut(7, 8, Direction::Up);
    EXPECT_TRUE(p.containsHoleIn(2, 3));
    EXPECT_FALSE(p.containsHoleIn(7, 8));  // an exit is not an entrance
    // Row and column are compared in order, so the swapped pair does not match.
    EXPECT_FALSE(p.containsHoleIn(3, 2));
}

struct LengthCase {
    const char* name;
    std::function<void(CandyPath&)> record;
    float cells;
    float seconds;
};

// A slide of n cells takes 0.13 * sqrt(n) seconds, times 1.3 when diagonal. One slide of three
// thus takes about 0.225 s, while three single slides in changing directions take 0.39 s. In
// cells, a delay counts as seconds / 0.13, so 0.26 s makes 2.
TEST(CandyPathTest, LengthsInCellsAndSeconds) {
    const float u = 0.13f;
    const std::vector<LengthCase> cases = {
        {"nothing", [](CandyPath&) {}, 0.0f, 0.0f},
        {"a spawn alone costs nothing", [](CandyPath& p) { p.addSpawn(); }, 0.0f, 0.0f},
        {"a delay counts as the cells a slide covers meanwhile", [](CandyPath& p) { p.addDelay(0.26f); },
         2.0f, 0.26f},
        {"a slide of three grows with the square root",
         [](CandyPath& p) { p.addMove(2, 0, 0), p.addMove(1, 0, 0); }, 3.0f, u * std::sqrt(3.0f)},
        {"a diagonal slide takes 1.3 times as long", [](CandyPath& p) { p.addMove(1, -1, -1); }, 1.0f,
         u * 1.3f},
        {"two diagonal cells", [](CandyPath& p) { p.addMove(1, 1, 1), p.addMove(1, 1, 1); }, 2.0f,
         u * 1.3f * std::sqrt(2.0f)},
        {"wait, fall two, through a portal",
         [](CandyPath& p) {
             // The five cells are 2 for the delay, 2 for the fall and 1 for both portal halves
             // together. In time each half costs 0.065 s, half a unit.
             p.addDelay(0.26f), p.addMove(2, 0, 0), p.addHoleIn(3, 0, Direction::Up),
                 p.addHoleOut(0, 4, Direction::Up);
         },
         5.0f, 0.26f + u * std::sqrt(2.0f) + 0.065f + 0.065f},
        {"separate slides each pay their own root",
         [](CandyPath& p) { p.addMove(1, 0, 0), p.addMove(0, 1, 0), p.addMove(1, 0, 0); }, 3.0f, 3.0f * u},
    };
    for (const LengthCase& c : cases) {
        CandyPath p;
        c.record(p);
        EXPECT_NEAR(p.getMoveLength(), c.cells, 1e-5) << c.name;
        EXPECT_NEAR(p.getTimeLength(), c.seconds, 1e-6) << c.name;
    }
}

// ---- actions on a running node

class CandyPathActionTest : public testing_support::SceneFixture {
protected:
    static constexpr float kCell = 75.0f;

    // A node standing at the screen position of cell (row, col).
    engine::Node* addNodeAt(int row, int col) {
        engine::Node* n = engine::Node::create();
        // Rows count downwards while y grows upwards, hence the minus sign: cell (3, 2) stands at
        // (150, -225).
        n->setPosition(col * kCell, -row * kCell);
        scene->addChild(n);
        return n;
    }
    // Runs the path's actions on the node as one sequence; returns its duration.
    static float run(const CandyPath& path, engine::Node* node, float unit = CandyPath::kUnitTime) {
        // The steps are chained into a single sequence, so the node reports one running action
        // until the whole path is over and none afterwards. The tests use that count to tell that
        // a path has ended.
        std::vector<engine::FiniteTimeAction*> actions;
        path.makeAction(actions, engine::Size{kCell, kCell}, unit);
        engine::Sequence* seq = engine::Sequence::create(actions);
        node->runAction(seq);
        return seq->getDuration();
    }
};

// The clock runs on whole frames. The delay ends at 0.26 s, hiding at 0.325 s, the fade at 0.39 s
// and the two-cell slide at about 0.4439 s; the step counts are picked to land just before or just
// after these moments, so a changed unit time needs new counts.
TEST_F(CandyPathActionTest, ANewElementWaitsThenSlidesInAndFadesInDuringTheFirstHalfUnit) {
    engine::Node* n = addNodeAt(0, 2);
    // The node starts hidden and fully transparent, so only the spawn step can make it appear.
    n->setVisible(false);
    n->setOpacity(0);
    CandyPath p;
    p.addDelay(0.26f);
    p.addSpawn();
    p.addMove(1, 0, 0);
    p.addMove(1, 0, 0);
    const float duration = run(p, n);
    // The spawn adds nothing to the duration, since hiding and fading run alongside the slide that
    // follows it.
    EXPECT_NEAR(duration, 0.26f + 0.13f * std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(duration, p.getTimeLength(), 1e-5);

    step(15);  // 0.25 s: still waiting
    EXPECT_FLOAT_EQ(n->getPositionY(), 0.0f);
    EXPECT_FALSE(n->isVisible());
    step(4);  // 0.3167 s: sliding, the half unit (0.065 s) of hiding not yet over
    EXPECT_LT(n->getPositionY(), 0.0f);
    EXPECT_FALSE(n->isVisible());
    step(1);  // 0.3333 s: shown, fading in
    EXPECT_TRUE(n->isVisible());
    EXPECT_LT(n->getOpacity(), 255);
    step(2);  // 0.3667 s: the slide is linear in time
    // Frame 22 is 15 + 4 + 1 + 2. The slide has then run about 0.107 of its 0.184 s, a fraction
    // near 0.58, which puts the node at roughly y = -87.
    const float fraction = (22.0f / 60.0f - 0.26f) / (0.13f * std::sqrt(2.0f));
    EXPECT_NEAR(n->getPositionY(), -2.0f * kCell * fraction, 0.5f);
    EXPECT_NEAR(n->getPositionX(), 2.0f * kCell, 1e-4);
    step(4);  // 0.4333 s: the fade (0.39 s) is over, the slide (0.4439 s) is not
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_GT(n->getPositionY(), -2.0f * kCell);
    // Frame 27 is 0.45 s, the first frame past the end of the slide.
    step(1);
    EXPECT_NEAR(n->getPositionY(), -2.0f * kCell, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

// From (3, 3) one row down and one column left ends in cell (4, 2), at x = 150 and y = -300. The
// lean of -1 becomes a rotation of -6 degrees, reached after one unit, before the slower diagonal
// slide ends.
TEST_F(CandyPathActionTest, ADiagonalSlideLeansWhileItMoves) {
    engine::Node* n = addNodeAt(3, 3);
    CandyPath p;
    p.addMove(1, -1, -1);
    EXPECT_NEAR(run(p, n), 0.13f * 1.3f, 1e-6);
    step(8);  // 0.1333 s: the tilt (0.13 s) is complete, the slide (0.169 s) is not
    EXPECT_FLOAT_EQ(n->getRotation(), -6.0f);
    EXPECT_GT(n->getPositionX(), 2.0f * kCell);
    // Eleven frames make 0.1833 s, past the 0.169 s of the slide.
    step(3);
    EXPECT_NEAR(n->getPositionX(), 2.0f * kCell, 1e-3);
    EXPECT_NEAR(n->getPositionY(), -4.0f * kCell, 1e-3);
    EXPECT_FLOAT_EQ(n->getRotation(), -6.0f);  // the landing straightens it, not the path
}

TEST_F(CandyPathActionTest, AStraightSlideNeitherLeansNorFades) {
    engine::Node* n = addNodeAt(1, 1);
    // An opacity other than 0 or 255 would give away any fade, because the slide has to end with
    // exactly this value.
    n->setOpacity(100);
    CandyPath p;
    p.addMove(0, 3, 0);
    EXPECT_NEAR(run(p, n, 0.2f), 0.2f * std::sqrt(3.0f), 1e-6);  // a transport's own unit
    // Three cells at a unit of 0.2 s take about 0.3464 s; 21 frames are 0.35 s.
    step(21);
    EXPECT_NEAR(n->getPositionX(), 4.0f * kCell, 1e-3);
    EXPECT_NEAR(n->getPositionY(), -kCell, 1e-3);
    EXPECT_FLOAT_EQ(n->getRotation(), 0.0f);
    EXPECT_EQ(n->getOpacity(), 100);
}

// A direction names the side the element comes from, not where it heads. Fed from Up into row 2,
// it sinks on downwards to the far edge at row 2.5, y = -187.5. At an exit it starts on the named
// side and moves to the middle of the cell.
struct PortalCase {
    const char* name;
    int inRow, inCol;
    Direction inDir;
    int outRow, outCol;
    Direction outDir;
    float edgeX, edgeY;  // the entrance's far edge, where the element vanishes
};

TEST_F(CandyPathActionTest, AnElementSinksIntoTheEntranceAndRisesOutOfTheExit) {
    const std::vector<PortalCase> cases = {
        {"fed from above into a hole below", 2, 3, Direction::Up, 5, 7, Direction::Up, 3 * kCell,
         -2.5f * kCell},
        {"fed from the left, out of an exit fed from the right", 1, 1, Direction::Left, 4, 4,
         Direction::Right, 1.5f * kCell, -1 * kCell},
        {"fed from below both ends", 6, 2, Direction::Down, 3, 9, Direction::Down, 2 * kCell, -5.5f * kCell},
    };
    for (const PortalCase& c : cases) {
        engine::Node* n = addNodeAt(c.inRow, c.inCol);
        CandyPath p;
        p.addHoleIn(c.inRow, c.inCol, c.inDir);
        p.addHoleOut(c.outRow, c.outCol, c.outDir);
        EXPECT_NEAR(run(p, n), 0.13f, 1e-6) << c.name;
        // Both the fade and the shrink towards 0.8 are still under way here, so opacity stays
        // above 0 and the scale lies strictly between 0.8 and 1.
        step(3);  // 0.05 s of 0.065: sinking, fading and shrinking
        EXPECT_GT(n->getOpacity(), 0) << c.name;
        EXPECT_LT(n->getScale(), 1.0f) << c.name;
        EXPECT_GT(n->getScale(), 0.8f) << c.name;
        step(1);  // 0.0667 s: through; out of the exit's near edge by a hair
        // The near edge is half a cell from the exit's middle, on the side named by outDir: for an
        // exit at (5, 7) fed from Up that is row 4.5, y = -337.5.
        const pro::IntVec2 from = pro::directionStep(c.outDir);
        const float nearX = (c.outCol + 0.5f * from.col) * kCell;
        const float nearY = -(c.outRow + 0.5f * from.row) * kCell;
        // The frame lies about 0.0017 s into the rise, so the node has already moved about 1 of
        // its 37.5 units. The tolerance of 1.5 and the opacity limit of 20 allow for that.
        EXPECT_NEAR(n->getPositionX(), nearX, 1.5f) << c.name;
        EXPECT_NEAR(n->getPositionY(), nearY, 1.5f) << c.name;
        EXPECT_LT(n->getOpacity(), 20) << c.name;
        step(4);  // 0.1333 s: in the middle of the exit cell, whole again
        EXPECT_NEAR(n->getPositionX(), c.outCol * kCell, 1e-3) << c.name;
        EXPECT_NEAR(n->getPositionY(), -c.outRow * kCell, 1e-3) << c.name;
        EXPECT_EQ(n->getOpacity(), 255) << c.name;
        EXPECT_NEAR(n->getScale(), 1.0f, 1e-5) << c.name;
        EXPECT_EQ(n->getNumberOfRunningActions(), 0) << c.name;
    }
}

// A delay between the two portal steps freezes the moment of passing through, which the
// back-to-back run above skips between two frames. Position, opacity and scale can then be
// compared with their exact end values.
TEST_F(CandyPathActionTest, TheEntranceEdgeIsWhereTheElementVanishes) {
    const std::vector<PortalCase> cases = {
        {"fed from above", 2, 3, Direction::Up, 5, 7, Direction::Up, 3 * kCell, -2.5f * kCell},
        {"fed from the left", 1, 1, Direction::Left, 4, 4, Direction::Right, 1.5f * kCell, -1 * kCell},
        {"fed from below", 6, 2, Direction::Down, 3, 9, Direction::Down, 2 * kCell, -5.5f * kCell},
        {"fed from the right", 4, 6, Direction::Right, 0, 0, Direction::Up, 5.5f * kCell, -4 * kCell},
    };
    for (const PortalCase& c : cases) {
        engine::Node* n = addNodeAt(c.inRow, c.inCol);
        CandyPath p;
        p.addHoleIn(c.inRow, c.inCol, c.inDir);
        p.addDelay(1.0f);  // hold it there
        p.addHoleOut(c.outRow, c.outCol, c.outDir);
        run(p, n);
        // Ten frames are 0.1667 s: the sinking ended at 0.065 s and the delay lasts until 1.065 s.
        // The sequence is still running when the case ends, so each case needs a node of its own.
        step(10);
        EXPECT_NEAR(n->getPositionX(), c.edgeX, 1e-3) << c.name;
        EXPECT_NEAR(n->getPositionY(), c.edgeY, 1e-3) << c.name;
        EXPECT_EQ(n->getOpacity(), 0) << c.name;
        EXPECT_NEAR(n->getScale(), 0.8f, 1e-5) << c.name;
    }
}

// The parts add up to about 0.797 s: 0.13 waiting, 0.184 for the first fall, 0.13 in the portal,
// 0.169 for the diagonal and 0.184 for the last fall.
TEST_F(CandyPathActionTest, AWholeFallPlaysForAsLongAsThePathSays) {
    engine::Node* n = addNodeAt(0, 0);
    CandyPath p;
    p.addDelay(0.13f);
    p.addSpawn();
    p.addMove(2, 0, 0);
    p.addHoleIn(2, 0, Direction::Up);
    p.addHoleOut(0, 6, Direction::Up);
    p.addMove(1, 1, 1);
    p.addMove(2, 0, 0);
    const float duration = run(p, n);
    EXPECT_NEAR(duration, p.getTimeLength(), 1e-5);
    // Rounds up to the first frame at or past the end, here 48. Taking off a thousandth of a frame
    // keeps float noise from adding a frame when the duration falls right on one.
    const int frames = static_cast<int>(std::ceil(duration * 60.0f - 1e-3f));
    step(frames - 1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    step(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    // Down two, through to (0, 6), one down-right, two down: the middle of (3, 7).
    EXPECT_NEAR(n->getPositionX(), 7 * kCell, 1e-3);
    EXPECT_NEAR(n->getPositionY(), -3 * kCell, 1e-3);
    // The spawn's fade-in takes 0.13 s and ends within the first fall of 0.184 s, before the
    // portal fades the node out and in again, so full opacity is left at the end.
    EXPECT_EQ(n->getOpacity(), 255);
}

}  // namespace
