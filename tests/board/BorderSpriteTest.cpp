// Border pieces: which edge, corner and inner-corner pieces show for the missing
// neighbours of a cell (board cells), of a carpet cell and of a bubble.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SceneFixture.h"
#include "board/BorderSprite.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"

namespace {

// Missing-neighbour bits.
enum Missing : int {
    // The four straight neighbours take the low bits and the diagonal ones the next four, so a
    // mask is a plain sum: kTopEdge is 1 + 16 + 128 = 145, the number a failing case prints.
    kUp = 1,
    kLeft = 2,
    kDown = 4,
    kRight = 8,
    kUpLeft = 16,
    kDownLeft = 32,
    kDownRight = 64,
    kUpRight = 128
};
constexpr int kAll = 255;
// The top-left cell of a block of cells: everything above and left is missing.
constexpr int kTopLeftCorner = kUp | kLeft | kUpLeft | kDownLeft | kUpRight;
// A cell in the middle of a block's top edge.
constexpr int kTopEdge = kUp | kUpLeft | kUpRight;

class BorderSpriteTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        engine::FileUtils::getInstance()->setSearchRoots(
            {std::string(GLIMMERBY_FIXTURE_DIR) + "/board/grid_assets"});
    }
    // Looks at direct children only, each by its own visible flag. The set drops order and
    // repeats, so a case may list its pieces in any order, and two visible children of one name
    // would count once.
    static std::set<std::string> shown(const BorderSprite* piece) {
        std::set<std::string> names;
        for (const engine::Node* child : piece->getChildren())
            if (child->isVisible()) names.insert(child->getName());
        return names;
    }
};

struct Case {
    int missing;
    std::set<std::string> shown;
};

TEST_F(BorderSpriteTest, CellBorderShowsTheEdgesAndCornersOfMissingNeighbours) {
    engine::RefPtr<BorderSprite4> piece = BorderSprite4::create("match/elems/cell_border.csb");
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->getChildrenCount(), 12);
    EXPECT_TRUE(shown(piece.get()).empty()) << "all pieces start hidden";
    const Case cases[] = {
        {0, {}},
        {kAll, {"corner_lt", "corner_rt", "corner_lb", "corner_rb"}},
        {kTopLeftCorner, {"edge_top_link", "corner_lt", "edge_left_link"}},
        {kTopEdge, {"edge_top_link"}},
        {kUp, {"inner_tl", "inner_tr"}},                                      // a notch above
        {kRight | kDownRight | kUpRight, {"edge_right_link"}},                // the right edge
        {kDown | kRight | kDownRight | kDownLeft | kUpRight, {"corner_rb"}},  // the bottom-right cell
        {kLeft, {"inner_lt"}},                                                // a notch on the left
        {kLeft | kDownLeft, {"edge_left_link", "inner_lt"}},
    };
    // One piece runs through the whole table, so a row also checks that leftovers of the row
    // before get hidden: after kAll has shown four corners, kTopLeftCorner must leave only
    // corner_lt of them.
    for (const Case& c : cases) {
        piece->setBorder(c.missing);
        EXPECT_EQ(shown(piece.get()), c.shown) << "missing " << c.missing;
        EXPECT_EQ(piece->getBorder(), c.missing);
    }
}

// A bg_ quarter shows only while both straight neighbours on its sides are present. Without the
// upper neighbour the two lower quarters remain; without upper and left only bg_rb does. The
// diagonal bits leave the quarters alone: kUp and kTopEdge keep the same two and differ only in
// inner pieces against an edge.
TEST_F(BorderSpriteTest, CarpetFillsItsInsideAndEdgesItsOutside) {
    engine::RefPtr<BorderSprite2> piece = BorderSprite2::create("match/elems/carpet.csb");
    ASSERT_TRUE(piece);
    const Case cases[] = {
        {0, {"bg_lt", "bg_rt", "bg_lb", "bg_rb"}},
        {kAll, {"corner_lt", "corner_rt", "corner_lb", "corner_rb"}},
        {kTopLeftCorner, {"bg_rb", "edge_top_link", "corner_lt", "edge_left_link"}},
        {kUp, {"bg_lb", "bg_rb", "inner_tl", "inner_tr"}},
        {kTopEdge, {"bg_lb", "bg_rb", "edge_top_link"}},
        {kDown | kDownLeft | kDownRight, {"bg_lt", "bg_rt", "edge_bottom_link"}},
        {kRight | kUpRight | kDownRight, {"bg_lt", "bg_lb", "edge_right_link"}},
        {kLeft, {"bg_rt", "bg_rb", "inner_lt"}},
        {kLeft | kUpLeft | kDownLeft, {"bg_rt", "bg_rb", "edge_left_link"}},
    };
    for (const Case& c : cases) {
        piece->setBorder(c.missing);
        EXPECT_EQ(shown(piece.get()), c.shown) << "missing " << c.missing;
    }
}

TEST_F(BorderSpriteTest, UnchangedBitsLeaveThePiecesAlone) {
    engine::RefPtr<BorderSprite2x> bubble = BorderSprite2x::create("match/elems/bubble.csb");
    ASSERT_TRUE(bubble);
    // The start value has only bit 31 set, which no mask from 0 to 255 can equal, so the first
    // setBorder never looks like a repeat.
    EXPECT_EQ(bubble->getBorder(), 1 << 31);
    bubble->setBorder(kAll);  // the first call always applies
    // The parentheses around the set are needed: the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(shown(bubble.get()), (std::set<std::string>{"a", "b", "c"}));
    // Hiding b by hand leaves a mark: a second kAll that was really applied would bring it back.
    // It returns only with kUp, a different mask, although the bubble shows the same three pieces
    // for both.
    bubble->getPiece("b")->setVisible(false);
    bubble->setBorder(kAll);
    EXPECT_EQ(shown(bubble.get()), (std::set<std::string>{"a", "c"}));
    bubble->setBorder(kUp);
    EXPECT_EQ(shown(bubble.get()), (std::set<std::string>{"a", "b", "c"}));

    EXPECT_FALSE(BorderSprite4::create("match/elems/no_such_border.csb"));
}

}  // namespace
