// The play field as the boards' service: its layers, the conversions between
// cells and points, placing new and existing elements, score labels, effects,
// particles, praise, and showing and enabling boards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardFixture.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/Actions.h"
#include "engine/BitmapFont.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "level/Level.h"
#include "play/MatchGameLayer.h"
#include "play/PlayFieldFixture.h"

namespace {

using testing_support::BoardSketch;
using testing_support::LevelSketch;
using testing_support::PlayFieldFixture;
using testing_support::StandInElement;

// Distance between the centres of neighbouring cells, in points. Expected positions are multiples
// of it: column c lies at x = 75c and row r at y = -75r, since rows count downwards while y grows
// upwards.
constexpr float kCell = 75.0f;

// Runs each test on the shared play field fixture, whose `field`, `board`, `level` and `scene`
// exist for one test only. A test has to call load() with a sketch before it uses the board or the
// layers.
class MatchGameLayerTest : public PlayFieldFixture {
protected:
    void SetUp() override {
        PlayFieldFixture::SetUp();
        searchFirst("board/grid_assets");
    }
    engine::Node* layerOf(int z) const { return field->getLayer(z); }
    // Compares each axis on its own with a tolerance of 0.001 points, because the positions come
    // out of float sums and products. It returns a plain bool, so a failure does not print the two
    // points.
    static bool near(const engine::Vec2& a, const engine::Vec2& b) {
        return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
    }
};

// ---- layers

TEST_F(MatchGameLayerTest, LayersStackInDrawingOrderAndStaticEffectsSitAtTheWorldOrigin) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 2))) << loadError;
    // Indexed by z: the name at index z has to be that of the layer with this constant. The loop
    // below runs up to kZScores, so a layer added before it needs its name inserted here at the
    // same index.
    const char* const names[] = {"cells", "grounds",  "bottoms", "decorations", "below_effects", "candies",
                                 "tops",  "curtains", "walls",   "effects",     "scores"};
    for (int z = 0; z <= MatchGameLayer::kZScores; ++z) {
        ASSERT_NE(layerOf(z), nullptr) << z;
        EXPECT_EQ(layerOf(z)->getParent(), field->getContainer());
        EXPECT_EQ(layerOf(z)->getLocalZOrder(), z);
        EXPECT_EQ(layerOf(z)->getName(), names[z]);
    }
    EXPECT_EQ(field->getLayer(MatchGameLayer::kZStaticEffects), nullptr) << "not a container layer";
    // The static effects layer hangs on the field itself, beside the container that holds the
    // others, which is why getLayer() has no answer for its index.
    EXPECT_EQ(field->getStaticEffectLayer()->getParent(), field);
    EXPECT_EQ(field->getStaticEffectLayer()->getLocalZOrder(), MatchGameLayer::kZStaticEffects);

    // Placed elsewhere, the static layer follows the world origin when the field enters.
    engine::RefPtr<MatchGameLayer> keep = field;
    // Removal gives up the parent's reference, so `keep` is what holds the field alive until it is
    // added again. The new position is set while the field is outside the scene, so that entering
    // is what realigns the static layer.
    field->removeFromParentAndCleanup(false);
    field->setPosition(100.0f, 50.0f);
    scene->addChild(field);
    // The offset cancels the field's own position: (100, 50) + (-100, -50) = (0, 0).
    EXPECT_TRUE(near(field->getStaticEffectLayer()->getPosition(), {-100.0f, -50.0f}));
}

// ---- positions

TEST_F(MatchGameLayerTest, CellPositionsStackBoardsTwelveRowsApartAndPointsMapBack) {
    LevelSketch sketch = LevelSketch::filled(3, 4);
    // The link is what makes the second board the first one's nextBoard; the second board sets
    // none and so ends the chain.
    sketch.board().link = 1;
    BoardSketch second;
    // The empty first row and the two leading dots leave cells only in rows 1 to 3 and columns 2
    // to 5, so the centre checked below differs from that of a board filled from its corner.
    second.map = {"", "..oooo", "..oooo", "..oooo"};
    sketch.boards.push_back(second);
    ASSERT_TRUE(load(sketch)) << loadError;
    ASSERT_EQ(field->boards.count(), 2);
    Board* first = field->boards[0];
    Board* next = field->boards[1];
    EXPECT_EQ(first->nextBoard, next);
    EXPECT_EQ(next->nextBoard, nullptr);

    // Arguments are row, then column, while the result is x, then y: row 2, column 3 gives (225,
    // -150).
    EXPECT_TRUE(near(field->getCellPos(first, 2.0f, 3.0f), {3 * kCell, -2 * kCell}));
    // Rows and columns may be fractions or negative, which the centring of elements over several
    // cells relies on: (0.5, -0.5) gives (-37.5, -37.5).
    EXPECT_TRUE(near(field->getCellPos(first, 0.5f, -0.5f), {-0.5f * kCell, -0.5f * kCell}));
    // The second board starts 12 rows further down, so its row 2 counts as row 14 and lies at y =
    // -1050.
    EXPECT_TRUE(near(field->getCellPos(next, 2.0f, 3.0f), {3 * kCell, -14 * kCell}));
    EXPECT_TRUE(near(first->getCellPos(1.0f, 1.0f), field->getCellPos(first, 1.0f, 1.0f)));

    // The centre is that of the cells in use. Rows 0 to 2 and columns 0 to 3 give row 1, column
    // 1.5; on the second board rows 1 to 3 and columns 2 to 5 give row 2 + 12 = 14, column 3.5.
    EXPECT_TRUE(near(field->getBoardCenterPos(first), {1.5f * kCell, -1.0f * kCell}));
    EXPECT_TRUE(near(field->getBoardCenterPos(next), {3.5f * kCell, -14.0f * kCell}));

    // Every point within half a cell of a centre belongs to that cell.
    struct Case {
        engine::Vec2 point;
        // Row first, then column, the reverse of the point's x and y.
        pro::IntVec2 pos;
    };
    // Coordinates round to the nearest cell: x = 38.25 is already column 1, and in the last case
    // (235, -1040) is 3.13 columns and 13.87 rows, hence {14, 3}. Points outside the grid are not
    // clamped, so callers have to expect negative cells such as {-1, -1}.
    const Case cases[] = {
        {{0.0f, 0.0f}, {0, 0}},
        {{0.49f * kCell, -0.49f * kCell}, {0, 0}},
        {{0.51f * kCell, 0.0f}, {0, 1}},
        {{0.0f, -0.51f * kCell}, {1, 0}},
        {{-0.51f * kCell, 0.51f * kCell}, {-1, -1}},
        {{3 * kCell + 10.0f, -14 * kCell + 10.0f}, {14, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(field->fromPointToPos(c.point), c.pos) << c.point.x << "," << c.point.y;
    // fromPointToBoardPos() works relative to the current board: with index 1 the 12 rows of the
    // first board come off, so row 14 becomes row 2. With index 0 nothing is taken off.
    field->boardIndex = 1;
    EXPECT_EQ(field->fromPointToBoardPos({3 * kCell, -14 * kCell}), (pro::IntVec2{2, 3}));
    field->boardIndex = 0;
    EXPECT_EQ(field->fromPointToBoardPos({3 * kCell, -2 * kCell}), (pro::IntVec2{2, 3}));

    field->setPosition(100.0f, 50.0f);
    // World positions add the field's own position: (100 + 225, 50 - 150) = (325, -100).
    EXPECT_TRUE(near(field->getCellWorldPos(first, {2, 3}), {100.0f + 3 * kCell, 50.0f - 2 * kCell}));
    EXPECT_TRUE(near(first->getCellWorldPos({2, 3}), field->getCellWorldPos(first, {2, 3})));
}

// ---- placing elements

TEST_F(MatchGameLayerTest, NewElementsGoToTheLayerAndSlotOfTheirKind) {
    // Five rows, because each of the five cases below places its element in column 1 of a row of
    // its own.
    ASSERT_TRUE(load(LevelSketch::filled(5, 4))) << loadError;
    // Any value other than 1 would do; it shows that each way of adding applies the field's scale
    // to the element.
    field->scale = 0.8f;
    using Add = CandySprite* (*)(MatchGameLayer*, int, const CandyKind&, Board*);
    struct Case {
        const char* what;
        CandyType type;
        Add add;
        int z;
        // How many refreshes placing the element causes: grounds and floors get none, the others
        // one.
        int refreshes;
    };
    const Case cases[] = {
        {"candy", CandyType::Stone,
         [](MatchGameLayer* l, int r, const CandyKind& k, Board* b) { return l->addNewCandy(r, 1, k, b); },
         MatchGameLayer::kZCandies, 1},
        {"ground", CandyType::Ground,
         [](MatchGameLayer* l, int r, const CandyKind& k, Board* b) {
             return l->addNewGroundCandy(r, 1, k, b);
         },
         MatchGameLayer::kZGrounds, 0},
        {"floor", CandyType::Tile,
         [](MatchGameLayer* l, int r, const CandyKind& k, Board* b) {
             return l->addNewBottomCandy(r, 1, k, b);
         },
         MatchGameLayer::kZBottoms, 0},
        {"overlay", CandyType::Tied,
         [](MatchGameLayer* l, int r, const CandyKind& k, Board* b) { return l->addNewTopCandy(r, 1, k, b); },
         MatchGameLayer::kZTops, 1},
        {"curtain", CandyType::Curtain,
         [](MatchGameLayer* l, int r, const CandyKind& k, Board* b) {
             return l->addNewCurtainCandy(r, 1, k, b);
         },
         MatchGameLayer::kZCurtains, 1},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stockPool(c.type, 1);
        // Read again for each case, so that the check below sees the one element placed in this
        // round.
        const int generated = level->generatedCount;
        const CandyKind kind(c.type, CandyColor::None, 1);
        auto* e = static_cast<StandInElement*>(c.add(field, row, kind, board));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, kind);
        EXPECT_EQ(e->getParent(), layerOf(c.z));
        EXPECT_EQ(e->row, row);
        EXPECT_EQ(e->col, 1);
        EXPECT_EQ(e->board, board);
        EXPECT_EQ(e->enterCount, 1);
        EXPECT_EQ(e->refreshCount, c.refreshes);
        // Where placing refreshes an element, its neighbours are included, unlike in showBoard()
        // and enableBoard().
        EXPECT_EQ(e->lastRefreshNeighbours, c.refreshes > 0);
        EXPECT_FLOAT_EQ(e->getScale(), 0.8f);
        EXPECT_EQ(level->generatedCount, generated + 1) << "the level hears of every placed element";
        ++row;
    }
    EXPECT_EQ(board->getCandy(0, 1)->kind.type, CandyType::Stone);
    EXPECT_EQ(board->getGroundCandy(1, 1)->kind.type, CandyType::Ground);
    EXPECT_EQ(board->getBottomCandy(2, 1)->kind.type, CandyType::Tile);
    // Overlays are stacked per cell, so the count is checked before the first entry is read.
    ASSERT_EQ(board->getTopCandies(3, 1).count(), 1);
    EXPECT_EQ(board->getTopCandies(3, 1)[0]->kind.type, CandyType::Tied);
    EXPECT_EQ(board->getCandy(4, 1), nullptr) << "a curtain takes no slot";
    EXPECT_TRUE(near(board->getCandy(0, 1)->getPosition(), board->getCellPos(0.0f, 1.0f)));

    // Elements spanning cells are centred on them; grounds as well, at their size.
    stockPool(CandyType::Door, 1);
    CandySprite* door = field->addNewCandy(2, 2, CandyKind(CandyType::Door, CandyColor::None, 2), board);
    // The door covers rows 2 and 3 and columns 2 and 3, so its centre is (2 + 3) / 2 = 2.5 both
    // ways, although its slot is (2, 2).
    EXPECT_TRUE(near(door->getPosition(), board->getCellPos(2.5f, 2.5f)));
    stockPool(CandyType::Ground, 1);
    // The ground starts at (0, 0) and covers rows 0 to 1 and columns 0 to 2, which puts its centre
    // at row 0.5, column 1.
    CandySprite* ground =
        field->addNewGroundCandy(0, 0, CandyKind(CandyType::Ground, CandyColor::None, 7), board);
    EXPECT_TRUE(near(ground->getPosition(), board->getCellPos(0.5f, 1.0f))) << "2 rows x 3 columns";

    // A kind the factory cannot make places nothing.
    const int generated = level->generatedCount;
    // Callers have to allow for a null result; in that case the slot stays empty and the level's
    // count does not move.
    EXPECT_EQ(field->addNewCandy(3, 3, CandyKind(CandyType::None), board), nullptr);
    EXPECT_EQ(board->getCandy(3, 3), nullptr);
    EXPECT_EQ(level->generatedCount, generated);
}

// These two kinds start at scale 0 and are refreshed once, when fully grown. This differs from
// other floor elements, which appear at full scale and are not refreshed at all.
TEST_F(MatchGameLayerTest, CarpetsAndBubblesGrowInThenRedrawTheirBorders) {
    ASSERT_TRUE(load(LevelSketch::filled(1, 2))) << loadError;
    int col = 0;
    // Each kind takes the next column of the single row, so the second does not land on the first.
    for (CandyType type : {CandyType::Carpet, CandyType::Bubble}) {
        SCOPED_TRACE(toInt(type));
        stockPool(type, 1);
        auto* e = static_cast<StandInElement*>(field->addNewBottomCandy(0, col++, CandyKind(type), board));
        ASSERT_NE(e, nullptr);
        EXPECT_FLOAT_EQ(e->getScale(), 0.0f);
        EXPECT_EQ(e->refreshCount, 0);
        stepSeconds(0.25f);
        // About half way through the growth. The wide band leaves room for frame steps while still
        // ruling out an element that jumps to its full size.
        EXPECT_GT(e->getScale(), 0.3f);
        EXPECT_LT(e->getScale(), 0.7f);
        EXPECT_EQ(e->refreshCount, 0);
        // 0.52 s in all, just past the end of the growth, when the refresh has to have happened
        // exactly once.
        stepSeconds(0.27f);
        EXPECT_FLOAT_EQ(e->getScale(), field->scale);
        EXPECT_EQ(e->refreshCount, 1);
        EXPECT_TRUE(e->lastRefreshNeighbours);
    }
}

// addChildCandy() and addTopCandy() only deal with the node: parent, position, board pointer and
// refresh. Entering the element in the board's slots stays with the caller.
TEST_F(MatchGameLayerTest, ExistingElementsArePlacedWithoutTouchingTheSlots) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 3))) << loadError;
    stockPool(CandyType::Table, 1);
    // Spawned without a board, so that the pointer found afterwards can only come from
    // addChildCandy().
    auto* moved = static_cast<StandInElement*>(SpawnManager::getInstance()->spawnCandySprite(
        CandyKind(CandyType::Table, CandyColor::None, 1), nullptr));
    // It starts under another parent to show that placing an element moves it to the right layer.
    scene->addChild(moved);
    field->addChildCandy(1, 1, moved, board);
    EXPECT_EQ(moved->getParent(), layerOf(MatchGameLayer::kZCandies));
    // The table covers rows 1 and 2 and columns 1 and 2, so it is centred at 1.5 both ways.
    EXPECT_TRUE(near(moved->getPosition(), board->getCellPos(1.5f, 1.5f)));
    EXPECT_EQ(moved->board, board);
    EXPECT_EQ(moved->refreshCount, 1);
    EXPECT_EQ(board->getCandy(1, 1), nullptr);

    stockPool(CandyType::Frozen, 1);
    auto* overlay = static_cast<StandInElement*>(SpawnManager::getInstance()->spawnCandySprite(
        CandyKind(CandyType::Frozen, CandyColor::None, 1), board));
    // addTopCandy() is given no cell and takes it from the element, so row and column have to be
    // set before the call.
    overlay->row = 2;
    overlay->col = 0;
    layerOf(MatchGameLayer::kZCandies)->addChild(overlay);
    field->addTopCandy(overlay, board);
    EXPECT_EQ(overlay->getParent(), layerOf(MatchGameLayer::kZTops));
    EXPECT_TRUE(near(overlay->getPosition(), board->getCellPos(2.0f, 0.0f)));
    EXPECT_EQ(overlay->refreshCount, 1);
    EXPECT_TRUE(board->getTopCandies(2, 0).empty()) << "the board's stack is the caller's business";

    // Both go back with the rest when the test ends.
    board->setCandy(1, 1, moved);
    // The element's own row and column have to agree with the slot it was just put in.
    moved->row = 1;
    moved->col = 1;
    board->addTopCandy(2, 0, overlay);
}

// ---- score labels

TEST_F(MatchGameLayerTest, ScoreLabelsAddToTheLevelRiseFadeAndReturnToThePool) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 2))) << loadError;
    // Cell (1, 2): row + column odd, so the label starts a little higher.
    const engine::Vec2 cellPoint(150.0f, -75.0f);
    const engine::Vec2 pos = placeScoreLabel(cellPoint, 60.0f, {kCell, kCell}).start;
    EXPECT_GT(pos.y, cellPoint.y);
    field->showScoreLabel(510, cellPoint, CandyColor::Color3);
    // Showing the label is what adds the points; a caller that also added them to the level would
    // count them twice.
    EXPECT_EQ(level->score, 510);
    ASSERT_EQ(layerOf(MatchGameLayer::kZScores)->getChildrenCount(), 1);
    auto* label = static_cast<engine::Label*>(layerOf(MatchGameLayer::kZScores)->getChildren()[0]);
    EXPECT_EQ(label->getString(), "510");
    // The candy colour's number is the index into the tint table, here 3.
    EXPECT_EQ(label->getColor(), gCandyColors[3]);
    EXPECT_TRUE(near(label->getPosition(), pos));

    // Half of the label's life of one second, the moment before the fade sets in.
    stepSeconds(0.5f);
    EXPECT_EQ(label->getOpacity(), 255) << "it fades only in its second half";
    // At half time a sine-out rise has covered sin(45°) = 0.71 of its 75 points, about 53; an even
    // rise would be at 37.5.
    EXPECT_GT(label->getPosition().y, pos.y + 0.5f * kCell) << "sine-out: most of the rise comes first";
    stepSeconds(0.25f);
    // At 0.75 s half of the fade is done: 255 / 2 is about 128. The tolerance is about one frame's
    // worth of fading.
    EXPECT_NEAR(label->getOpacity(), 128, 8);
    // 30 + 15 + 14 = 59 of 60 frames: the label is still there and practically at the top of its
    // rise.
    stepFrames(14);
    EXPECT_EQ(label->getParent(), layerOf(MatchGameLayer::kZScores));
    EXPECT_NEAR(label->getPosition().y, pos.y + kCell, 0.5f);
    // Read just before the end, since only the increase by one matters, whatever the pool held
    // already.
    const int pooled = SpawnManager::getInstance()->getPoolCount(SpawnManager::kLabelPool);
    // Frame 61, one past the end: the label has left its layer and is back in the pool.
    stepFrames(2);
    EXPECT_EQ(layerOf(MatchGameLayer::kZScores)->getChildrenCount(), 0);
    EXPECT_EQ(SpawnManager::getInstance()->getPoolCount(SpawnManager::kLabelPool), pooled + 1);

    // The next label reuses it, tinted afresh and opaque.
    field->showScoreLabel(1000, pos, CandyColor::Color1);
    ASSERT_EQ(layerOf(MatchGameLayer::kZScores)->getChildrenCount(), 1);
    EXPECT_EQ(layerOf(MatchGameLayer::kZScores)->getChildren()[0], label);
    EXPECT_EQ(label->getString(), "1,000");
    // The label went into the pool fully faded, so without a reset of its opacity it would come
    // back invisible.
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_EQ(label->getColor(), gCandyColors[1]);
    EXPECT_EQ(level->score, 1510);

    // Zero and negative scores change neither the level nor the layer.
    for (int none : {0, -20}) field->showScoreLabel(none, pos, CandyColor::Color2);
    EXPECT_EQ(level->score, 1510);
    EXPECT_EQ(layerOf(MatchGameLayer::kZScores)->getChildrenCount(), 1);
}

// Four in a row, and the five of a five-in-a-row with its four-figure special
// bonus: every label stays inside its own cell's width, and each pair of
// neighbours' boxes stays apart all the way up, so no two read as one number.
TEST_F(MatchGameLayerTest, ScoreLabelsOfNeighbouringCellsStayApart) {
    constexpr const char* kScoreFont = "match/fonts/fnt_common.fnt";
    ASSERT_TRUE(load(LevelSketch::filled(3, 6))) << loadError;
    // The game's own score font, whose figures are drawn large.
    engine::FileUtils::getInstance()->setSearchRoots({std::string(GLIMMERBY_SOURCE_DIR) + "/assets"});
    // A loaded font stays cached under its name, so the new search root takes effect only once the
    // cached one is dropped.
    engine::BitmapFont::unload(kScoreFont);
    const struct {
        const char* name;
        // Scores by column from 0, all shown in row 1.
        std::vector<int> scores;
    } cases[] = {{"four in a row", {510, 510, 760, 510}},
                 {"five with a rainbow's bonus", {520, 520, 5520, 520, 520}},
                 {"bonus conversions", {1000, 1000, 1000}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* scores = layerOf(MatchGameLayer::kZScores);
        // Labels still on the layer influence where new ones go, so each case starts with an empty
        // layer.
        scores->removeAllChildren();
        for (size_t i = 0; i < c.scores.size(); ++i)
            layer->showScoreLabel(c.scores[i], layer->getCellPos(board, 1.0f, float(i)), CandyColor::Color1);
        ASSERT_EQ(scores->getChildrenCount(), c.scores.size());
        // Looks at 0, 0.2, 0.4 and 0.6 s, all within the labels' one second, so no label is
        // missing from the boxes.
        for (int step = 0; step < 4; ++step) {
            std::vector<engine::Rect> boxes;
            // Children come in the order in which they were added, so box i belongs to column i
            // and box i - 1 to its left neighbour.
            for (engine::Node* n : scores->getChildren()) boxes.push_back(n->getBoundingBox());
            for (size_t i = 0; i < boxes.size(); ++i) {
                // The lower bound, 22.5 points, keeps a long number from passing the width check
                // below by being shrunk until nobody can read it.
                EXPECT_GT(boxes[i].size.width, 0.3f * kCell) << "label " << i << " is readable";
                EXPECT_LE(boxes[i].size.width, kCell) << "label " << i;
                if (i > 0) {
                    EXPECT_FALSE(boxes[i].intersectsRect(boxes[i - 1])) << "labels " << i - 1 << ", " << i;
                }
            }
            stepSeconds(0.2f);
        }
    }

    // A cascade: the next wave breaks candies that fell into the same cells while
    // the last wave's labels still rise there; the new labels find places of their own.
    SCOPED_TRACE("a second wave in the same cells");
    engine::Node* scores = layerOf(MatchGameLayer::kZScores);
    scores->removeAllChildren();
    // The second wave appears when the first is 0.3 s old. After the last step here the waves are
    // 0.6 s and 0.3 s old.
    for (int wave = 0; wave < 2; ++wave) {
        for (int col = 0; col < 3; ++col)
            layer->showScoreLabel(510 + 10 * wave, layer->getCellPos(board, 1.0f, float(col)),
                                  CandyColor::Color2);
        stepSeconds(0.3f);
    }
    for (int step = 0; step < 3; ++step) {
        // Fetched again at each step, because labels leave the layer when they are done.
        const auto& live = scores->getChildren();
        // All pairs are compared, since labels of the two waves over the same cell are not next to
        // each other in the list.
        for (size_t i = 0; i < live.size(); ++i)
            for (size_t j = i + 1; j < live.size(); ++j) {
                // A label less than half opaque may be overlapped. The first wave has opacity of
                // about 204 at 0.6 s and 153 at 0.7 s and is compared; at 0.8 s it is down to
                // about 102 and drops out.
                if (live[i]->getOpacity() < 128 || live[j]->getOpacity() < 128) continue;
                EXPECT_FALSE(live[i]->getBoundingBox().intersectsRect(live[j]->getBoundingBox()))
                    << "labels " << i << " and " << j << " at step " << step;
            }
        stepSeconds(0.1f);
    }
    engine::BitmapFont::unload(kScoreFont);  // the next test's fixture font
}

// ---- effects

TEST_F(MatchGameLayerTest, LayoutEffectsPlayOnceAndRemoveThemselves) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 2))) << loadError;
    // Makes the element scale visible in the result: the 2.0 passed below has to end up as 1.0.
    field->scale = 0.5f;
    struct Case {
        const char* anim;
        int frames;  // the animation's length; "burst" and the whole timeline are 30
    };
    // Without an animation name the whole timeline plays, and a name the file does not have falls
    // back to the same 30 frames.
    for (const Case& c : {Case{"short", 12}, Case{"burst", 30}, Case{nullptr, 30}, Case{"nothing", 30}}) {
        SCOPED_TRACE(c.anim ? c.anim : "(none)");
        engine::Node* created = nullptr;
        engine::Node* ended = nullptr;
        // Has to be recorded inside the callback, because the node has its parent by the time
        // showEffect() returns. A creation callback can thus set the node up before it joins the
        // layer.
        bool parentlessAtCreate = false;
        engine::Node* node = field->showEffect(
            "effects/burst.csb",
            [&](engine::Node* n) {
                created = n;
                parentlessAtCreate = n->getParent() == nullptr;
            },
            c.anim, {10.0f, 20.0f}, 30.0f, 2.0f, [&](engine::Node* n) { ended = n; }, 3);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(created, node);
        EXPECT_TRUE(parentlessAtCreate);
        EXPECT_EQ(node->getParent(), layerOf(MatchGameLayer::kZEffects));
        EXPECT_EQ(node->getLocalZOrder(), 3);
        EXPECT_FLOAT_EQ(node->getScale(), 1.0f) << "2 x the element scale 0.5";
        EXPECT_FLOAT_EQ(node->getRotation(), 30.0f);
        EXPECT_TRUE(near(node->getPosition(), {10.0f, 20.0f}));
        // One frame before the end the effect is still there; the two frames further down go one
        // past it.
        stepFrames(c.frames - 1);
        EXPECT_EQ(ended, nullptr);
        EXPECT_EQ(layerOf(MatchGameLayer::kZEffects)->getChildrenCount(), 1);
        stepFrames(2);
        // Only the pointers are compared. The node has left its layer by now and may no longer
        // exist, so it must not be read.
        EXPECT_EQ(ended, node);
        EXPECT_EQ(layerOf(MatchGameLayer::kZEffects)->getChildrenCount(), 0);
    }

    // The short forms, and a file that does not load.
    engine::Node* plain = field->showEffect("effects/burst.csb", "short", {0.0f, 0.0f}, 1.0f, nullptr, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->getRotation(), 0.0f);
    // With rotation, the angle comes before the scale, and both are floats, so swapping them would
    // still compile.
    engine::Node* turned =
        field->showEffect("effects/burst.csb", "short", {0.0f, 0.0f}, 90.0f, 1.0f, nullptr, 0);
    ASSERT_NE(turned, nullptr);
    EXPECT_FLOAT_EQ(turned->getRotation(), 90.0f);
    // One frame past the 12 of "short". Both effects remove themselves although they were given no
    // end callback.
    stepFrames(13);
    EXPECT_EQ(layerOf(MatchGameLayer::kZEffects)->getChildrenCount(), 0);
    // A file that does not load gives null, so callers have to check before using the node.
    EXPECT_EQ(field->showEffect("effects/missing.csb", nullptr, {0.0f, 0.0f}, 1.0f, nullptr, 0), nullptr);
}

// For a node the caller supplies, the action alone decides how long it stays: the first removes
// itself after 0.2 s, the second has no action and remains.
TEST_F(MatchGameLayerTest, GivenNodesJoinTheEffectLayersAndRunTheirAction) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 2))) << loadError;
    engine::Node* above = engine::Node::create();
    field->showEffect(above, {5.0f, 6.0f}, 45.0f, 2.0f,
                      engine::Sequence::create(engine::DelayTime::create(0.2f), engine::RemoveSelf::create()),
                      4);
    EXPECT_EQ(above->getParent(), layerOf(MatchGameLayer::kZEffects));
    EXPECT_EQ(above->getLocalZOrder(), 4);
    EXPECT_FLOAT_EQ(above->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(above->getRotation(), 45.0f);
    engine::Node* below = engine::Node::create();
    field->showBelowEffect(below, {5.0f, 6.0f}, 0.0f, 1.0f, nullptr, 1);
    EXPECT_EQ(below->getParent(), layerOf(MatchGameLayer::kZBelowEffects));
    stepSeconds(0.25f);
    EXPECT_EQ(layerOf(MatchGameLayer::kZEffects)->getChildrenCount(), 0) << "its action removed it";
    EXPECT_EQ(below->getParent(), layerOf(MatchGameLayer::kZBelowEffects));
}

// A particle lives for the duration passed in, here 0.4 s: still there at 0.35 s, gone at 0.45 s.
// A kind without a particle adds no node at all.
TEST_F(MatchGameLayerTest, ParticlesShowForTheirDurationOnlyForKindsThatHaveOne) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 2))) << loadError;
    field->showParticle(CandyKind(CandyType::Color, CandyColor::Color1), {30.0f, 40.0f}, 0.0f, 1.0f, 0.4f, 2);
    ASSERT_EQ(layerOf(MatchGameLayer::kZEffects)->getChildrenCount(), 1);
    const engine::Node* particle = layerOf(MatchGameLayer::kZEffects)->getChildren()[0];
    // The particle is chosen by the candy's colour, so Color1 ends in 1.
    EXPECT_EQ(particle->getName(), "explode_brick1");
    EXPECT_TRUE(near(particle->getPosition(), {30.0f, 40.0f}));
    stepSeconds(0.35f);
    EXPECT_EQ(layerOf(MatchGameLayer::kZEffects)->getChildrenCount(), 1);
    stepSeconds(0.1f);
    EXPECT_EQ(layerOf(MatchGameLayer::kZEffects)->getChildrenCount(), 0);

    field->showParticle(CandyKind(CandyType::Ground, CandyColor::None, 1), {0.0f, 0.0f}, 0.0f, 1.0f, 1.0f, 0);
    EXPECT_EQ(layerOf(MatchGameLayer::kZEffects)->getChildrenCount(), 0);
}

TEST_F(MatchGameLayerTest, StaticEffectsPlayAtTheirFixedPlace) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 2))) << loadError;
    int ends = 0;
    field->showStaticEffect("effects/burst.csb", "short", [&ends] { ++ends; });
    engine::Node* statics = field->getStaticEffectLayer();
    ASSERT_EQ(statics->getChildrenCount(), 1);
    // The caller passes no position; the effect's place is fixed within the static layer.
    EXPECT_TRUE(near(statics->getChildren()[0]->getPosition(), {320.0f, -320.0f}));
    // Frame 11 of the 12 of "short"; two more go past the end, where the callback runs once and
    // the node is removed.
    stepFrames(11);
    EXPECT_EQ(ends, 0);
    stepFrames(2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(statics->getChildrenCount(), 0);
}

// Each threshold belongs to the higher praise: 14999 is still "luxurious", 15000 already
// "excellent". Below 10000 there is none, and above 20000 it stays at "brilliant".
TEST_F(MatchGameLayerTest, BigTurnsEarnPraise) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 2))) << loadError;
    struct Case {
        int score;
        // Null when the score earns no praise.
        const char* praise;
    };
    const Case cases[] = {{9999, nullptr},      {10000, "luxurious"}, {14999, "luxurious"},
                          {15000, "excellent"}, {19999, "excellent"}, {20000, "brilliant"},
                          {125000, "brilliant"}};
    for (const Case& c : cases) {
        // The play scene collects the effects it is asked for, so the list is emptied to leave
        // just this score's entry.
        playScene->builtinEffects.clear();
        field->showHighScoreEffect(c.score);
        if (c.praise) {
            EXPECT_EQ(playScene->builtinEffects, std::vector<std::string>{c.praise}) << c.score;
        } else {
            EXPECT_TRUE(playScene->builtinEffects.empty()) << c.score;
        }
    }
}

// ---- showing and enabling boards

TEST_F(MatchGameLayerTest, ShowingABoardShowsItsCellsAndElements) {
    ASSERT_TRUE(load(LevelSketch::filled(1, 2))) << loadError;
    auto* candy = stockPool(CandyType::Stone, 1)[0];
    put(0, 0, CandyKind(CandyType::Stone));
    auto* floor = stockPool(CandyType::Tile, 1)[0];
    putBottom(0, 1, CandyKind(CandyType::Tile, CandyColor::None, 1));
    auto* overlay = stockPool(CandyType::Tied, 1)[0];
    putTop(0, 1, CandyKind(CandyType::Tied, CandyColor::None, 1));
    Cell* cell = board->getCell(0, 1);

    field->showBoard(board, false);
    EXPECT_FALSE(cell->isEnabled());
    EXPECT_FALSE(cell->nodes[1]->isVisible()) << "the plate too";
    for (StandInElement* e : {candy, floor, overlay}) EXPECT_FALSE(e->isVisible());

    // Read after hiding, so the check at the end counts only the refresh caused by showing the
    // board.
    const int refreshes = candy->refreshCount;
    field->showBoard(board, true);
    EXPECT_TRUE(cell->isEnabled());
    for (StandInElement* e : {candy, floor, overlay}) {
        EXPECT_TRUE(e->isVisible());
        // Each element is refreshed by itself, without its neighbours.
        EXPECT_FALSE(e->lastRefreshNeighbours);
    }
    EXPECT_EQ(candy->refreshCount, refreshes + 1);
}

// Disabling clears the board pointers of elements and cells but keeps candies and grounds in their
// slots, so enabling finds them again. Only the overlay stacks are emptied and have to be refilled
// first.
TEST_F(MatchGameLayerTest, EnablingPutsElementsOnTheBoardAndDisablingTakesThemOff) {
    LevelSketch sketch = LevelSketch::filled(2, 2);
    sketch.board().mapCodes = {{0, 0, 1 | (1 << 24)}};  // a 1 x 1 ground
    // Stocked before loading, because load() itself places the ground that the map code describes.
    stockPool(CandyType::Ground, 1);
    ASSERT_TRUE(load(sketch)) << loadError;
    auto* candy = stockPool(CandyType::Stone, 1)[0];
    put(1, 0, CandyKind(CandyType::Stone));
    auto* overlay = stockPool(CandyType::Tied, 1)[0];
    putTop(1, 0, CandyKind(CandyType::Tied, CandyColor::None, 1));
    auto* ground = static_cast<StandInElement*>(board->getGroundCandy(0, 0));
    ASSERT_NE(ground, nullptr);

    field->enableBoard(board, false);
    EXPECT_FALSE(board->active);
    EXPECT_EQ(candy->board, nullptr);
    EXPECT_EQ(ground->board, nullptr);
    EXPECT_EQ(overlay->board, nullptr);
    EXPECT_TRUE(board->getTopCandies(1, 0).empty()) << "the overlay stack is emptied";
    EXPECT_EQ(board->getCell(1, 0)->board, nullptr);

    board->addTopCandy(1, 0, overlay);  // the stack is rebuilt by whoever restores it
    const int groundRefreshes = ground->refreshCount;
    field->enableBoard(board, true);
    EXPECT_TRUE(board->active);
    // An enabled board starts idle, with nothing counted as still running.
    EXPECT_EQ(board->busyCount, 0);
    for (StandInElement* e : {candy, ground, overlay}) EXPECT_EQ(e->board, board);
    EXPECT_EQ(board->getCell(1, 0)->board, board);
    EXPECT_FALSE(candy->lastRefreshNeighbours);
    EXPECT_EQ(ground->refreshCount, groundRefreshes) << "grounds are not redrawn";
    // The overlay entered once when it was placed and has to enter again when its board is
    // enabled.
    EXPECT_GE(overlay->enterCount, 2);
}

}  // namespace
