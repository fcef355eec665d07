// The element vocabulary: pictures of kinds, element types of level-file ids and
// which kinds each goal counts.
#include <gtest/gtest.h>

#include "level/CandyKind.h"
#include "level/LevelInfo.h"
#include "level/LevelTarget.h"

namespace {

struct FrameCase {
    CandyKind kind;
    const char* expected;
};

TEST(CandyVocabulary, SpriteFrameNamesFillInTheColourOrTheLevel) {
    // Coloured elements put their colour into the name, layered ones their level. A time bomb has
    // both, and its level of 5 does not show. Table and door use the level only to tell the cell
    // that carries the picture from the covered ones: a door of level 3 and a table of level 1
    // have fixed names, while level 0 gives an empty name. The last two rows make types from bare
    // numbers, and these too must give an empty name.
    const FrameCase cases[] = {
        {{CandyType::Color, CandyColor::Color3}, "match/images/candy/brick3_0.png"},
        {{CandyType::Key, CandyColor::Color6}, "match/images/candy/key6.png"},
        {{CandyType::Timebomb, CandyColor::Color2, 5}, "match/elems/timebomb_2.csb"},
        {{CandyType::Lawnmower, CandyColor::Color7, 4}, "match/elems/lawnmower_7.csb"},
        {{CandyType::Stone, CandyColor::None, 2}, "match/images/candy/Stone_2.png"},
        {{CandyType::Sculpture, CandyColor::None, 3}, "match/images/candy/statue_3.png"},
        {{CandyType::ExtraMove, CandyColor::None, 5}, "match/images/candy/extramove/AddStep_5.png"},
        {{CandyType::Tile, CandyColor::None, 1}, "match/images/candy/FloorLayer_1.png"},
        {{CandyType::IceCookie, CandyColor::None, 2}, "match/images/candy/IceLayer_2.png"},
        {{CandyType::Frozen, CandyColor::None, 3}, "match/images/candy/IceBlock_3.png"},
        {{CandyType::Tied, CandyColor::None, 1}, "match/images/candy/Pretzel_1.png"},
        {{CandyType::Umbrella, CandyColor::None, 2}, "match/elems/umbrella_2.csb"},
        {{CandyType::Table, CandyColor::None, 1}, "match/elems/table.csb"},
        {{CandyType::Door, CandyColor::None, 3}, "match/elems/door.csb"},
        // The covered cells of 2 x 2 elements have no picture.
        {{CandyType::Table, CandyColor::None, 0}, ""},
        {{CandyType::Door, CandyColor::None, 0}, ""},
        {{CandyType::Umbrella, CandyColor::None, 0}, ""},
        {{CandyType::Paperbox}, "match/elems/bear.csb"},
        {{CandyType::Paperbox2}, "match/elems/bear.csb"},
        {{CandyType::Drop}, "match/elems/chandelier.csb"},
        {{CandyType::Firework, CandyColor::Firework}, "match/elems/firework.csb"},
        {{CandyType::Ground, CandyColor::None, 4}, "match/images/candy/envelope1x1.png"},
        {{CandyType::BlockArea, CandyColor::None, 9, 3}, "match/elems/block_area.csb"},
        {{CandyType::None}, ""},
        {{toCandyType(53)}, ""},
        {{toCandyType(-1)}, ""},
    };
    for (const FrameCase& c : cases)
        EXPECT_EQ(getCandySpriteFrameName(c.kind), c.expected) << "type " << toInt(c.kind.type);
}

TEST(CandyVocabulary, InitialElementIdsMapToElementTypes) {
    struct Case {
        int id;
        int level;
        CandyType expected;
    };
    // Ids 39 and 200 name no element of their own and fall back to a plain candy, while 255 means
    // an empty cell at either level tried. Id 32 is split by its level: 1 is the train, 2 the
    // station, and both 0 and 3 a wagon.
    const Case cases[] = {
        {0, 0, CandyType::Color},       {1, 0, CandyType::Color},       {200, 0, CandyType::Color},
        {39, 0, CandyType::Color},      {2, 0, CandyType::Key},         {6, 0, CandyType::Firework},
        {12, 0, CandyType::Carpetroll}, {15, 0, CandyType::Paperbox2},  {19, 0, CandyType::Drop},
        {27, 0, CandyType::Lawnmower},  {31, 0, CandyType::Mousebox},   {32, 1, CandyType::Train},
        {32, 2, CandyType::Station},    {32, 0, CandyType::Wagon},      {32, 3, CandyType::Wagon},
        {33, 1, CandyType::Table},      {35, 2, CandyType::Umbrella},   {36, 0, CandyType::Marked},
        {37, 0, CandyType::Ticket},     {38, 0, CandyType::Alternator}, {255, 0, CandyType::None},
        {255, 7, CandyType::None},
    };
    // The cast lets through numbers that have no enumerator, such as 200, just as a level file can
    // contain them.
    for (const Case& c : cases)
        EXPECT_EQ(LevelInfo::getCandyType(static_cast<InitCandyId>(c.id), c.level), c.expected)
            << "id " << c.id << " level " << c.level;
}

TEST(CandyVocabulary, ColourGoalsCountEveryElementOfTheirColourOtherGoalsOneType) {
    // The two numbers after the goal's id are the units still to collect and the units not yet
    // reserved; they start out equal.
    const LevelTarget colour4{toInt(TargetId::Color4), 5, 5};
    // For a colour goal only the colour decides: a line candy and a key of colour 4 count, a plain
    // candy of colour 3 does not.
    EXPECT_TRUE(colour4.isAcceptable({CandyType::Color, CandyColor::Color4}));
    EXPECT_TRUE(colour4.isAcceptable({CandyType::Horizontal, CandyColor::Color4}));
    EXPECT_TRUE(colour4.isAcceptable({CandyType::Key, CandyColor::Color4}));
    EXPECT_FALSE(colour4.isAcceptable({CandyType::Color, CandyColor::Color3}));
    EXPECT_EQ(colour4.getColor(), CandyColor::Color4);

    // A firework has a colour of its own, yet its goal goes by type. A plain candy carrying the
    // firework colour is refused, and the goal reports no colour.
    const LevelTarget fireworks{toInt(TargetId::Firework), 5, 5};
    EXPECT_TRUE(fireworks.isAcceptable({CandyType::Firework, CandyColor::Firework}));
    EXPECT_FALSE(fireworks.isAcceptable({CandyType::Color, CandyColor::Firework}));
    EXPECT_EQ(fireworks.getColor(), CandyColor::None);

    // Only the second kind of paper box counts for its goal.
    const LevelTarget boxes{toInt(TargetId::Paperbox2), 1, 1};
    EXPECT_TRUE(boxes.isAcceptable({CandyType::Paperbox2}));
    EXPECT_FALSE(boxes.isAcceptable({CandyType::Paperbox}));

    // Id 0 marks an unused goal slot. It must refuse even a default kind, or empty cells would
    // count towards it.
    const LevelTarget none{0, 1, 1};
    EXPECT_FALSE(none.isAcceptable({CandyType::Color, CandyColor::Color1}));
    EXPECT_FALSE(none.isAcceptable({}));
}

TEST(CandyVocabulary, EveryTypeGoalCountsExactlyItsOwnType) {
    struct Case {
        TargetId id;
        CandyType type;
    };
    // Goals that go by type only; the colour goals follow another rule and are tested above.
    const Case cases[] = {
        {TargetId::Paperbox2, CandyType::Paperbox2},
        {TargetId::Balloon, CandyType::Balloon},
        {TargetId::Book, CandyType::Book},
        {TargetId::Candle, CandyType::Candle},
        {TargetId::Mark, CandyType::Mark},
        {TargetId::Button, CandyType::Button},
        {TargetId::Cup, CandyType::Cup},
        {TargetId::Music, CandyType::Music},
        {TargetId::Lamp, CandyType::Lamp},
        {TargetId::Lawnmower, CandyType::Lawnmower},
        {TargetId::Mouse, CandyType::Mouse},
        {TargetId::Drop, CandyType::Drop},
        {TargetId::Sculpture, CandyType::Sculpture},
        {TargetId::Telephone, CandyType::Telephone},
        {TargetId::Cuckoo, CandyType::Cuckoo},
        {TargetId::Train, CandyType::Train},
        {TargetId::Table, CandyType::Table},
        {TargetId::Door, CandyType::Door},
        {TargetId::Umbrella, CandyType::Umbrella},
        {TargetId::Ground, CandyType::Ground},
        {TargetId::Carpet, CandyType::Carpet},
        {TargetId::Tile, CandyType::Tile},
        {TargetId::Tied, CandyType::Tied},
        {TargetId::Alternator, CandyType::Alternator},
        {TargetId::Timebomb, CandyType::Timebomb},
        {TargetId::BlockArea, CandyType::BlockArea},
        {TargetId::Firework, CandyType::Firework},
    };
    for (const Case& c : cases) {
        const LevelTarget goal{toInt(c.id), 1, 1};
        // Runs through the whole range of types, so a goal that takes one type too many fails just
        // as one that refuses its own. The kinds are built without a colour or level, so neither
        // can be needed for a match.
        for (int t = 0; t < kCandyTypeCount; ++t)
            EXPECT_EQ(goal.isAcceptable({toCandyType(t)}), t == toInt(c.type))
                << "goal " << toInt(c.id) << " type " << t;
    }
}

TEST(CandyVocabulary, OnTheBoardHarpsCountForMusicAndFullMouseboxesForMice) {
    // isAcceptableForTarget is the wider of the two checks: it also takes elements that yield the
    // goal's item. The strict isAcceptable still refuses the harp.
    const LevelTarget music{toInt(TargetId::Music), 3, 3};
    EXPECT_TRUE(music.isAcceptableForTarget({CandyType::Harp}, false));
    EXPECT_TRUE(music.isAcceptableForTarget({CandyType::Music}, false));
    EXPECT_FALSE(music.isAcceptable({CandyType::Harp}));

    // The flag says whether the mousebox is full and matters for the box alone; a mouse counts
    // without it.
    const LevelTarget mice{toInt(TargetId::Mouse), 3, 3};
    EXPECT_TRUE(mice.isAcceptableForTarget({CandyType::Mousebox}, true));
    EXPECT_FALSE(mice.isAcceptableForTarget({CandyType::Mousebox}, false));
    EXPECT_TRUE(mice.isAcceptableForTarget({CandyType::Mouse}, false));
    // Neither the flag nor the harp rule may leak into other goals.
    EXPECT_FALSE(LevelTarget({toInt(TargetId::Book), 1, 1}).isAcceptableForTarget({CandyType::Harp}, true));
}

TEST(CandyVocabulary, GoalUnitsAreCollectedAddedAndReserved) {
    // The goal keeps two tallies. reserve lowers unreserved for a unit that is promised but not
    // yet collected, and accept lowers remaining when it is. Keeping them apart stops two elements
    // from being promised the same last unit.
    LevelTarget goal{toInt(TargetId::Book), 2, 2};
    const CandyKind book{CandyType::Book};
    // A wrong kind is refused without using up a unit; both reservations below still succeed.
    EXPECT_FALSE(goal.accept({CandyType::Cup}));
    EXPECT_TRUE(goal.reserve(book));
    EXPECT_TRUE(goal.reserve(book));
    EXPECT_FALSE(goal.reserve(book));  // both units are promised
    EXPECT_EQ(goal.unreserved, 0);
    // Reserving left remaining at 2, so two units can still be collected.
    EXPECT_TRUE(goal.accept(book));
    EXPECT_TRUE(goal.accept(book));
    EXPECT_FALSE(goal.accept(book));  // nothing left to collect
    EXPECT_EQ(goal.remaining, 0);
    // Adding raises both tallies. unreserved was 0 after the two reservations and becomes 3, which
    // shows that accept did not lower it a second time for the same units.
    EXPECT_TRUE(goal.add(book, 3));
    EXPECT_EQ(goal.remaining, 3);
    EXPECT_EQ(goal.unreserved, 3);
    EXPECT_FALSE(goal.add({CandyType::Cup}, 3));
}

TEST(CandyVocabulary, MultiCellElementsReportRowsByColumns) {
    // Sizes are rows first, then columns, so a block area is 3 rows high and 4 columns wide.
    EXPECT_EQ(getCandyKindSize({CandyType::Table, CandyColor::None, 1}), pro::IntVec2(2, 2));
    EXPECT_EQ(getCandyKindSize({CandyType::Curtain}), pro::IntVec2(3, 3));
    EXPECT_EQ(getCandyKindSize({CandyType::BlockArea}), pro::IntVec2(3, 4));
    EXPECT_EQ(getCandyKindSize({CandyType::Color, CandyColor::Color1}), pro::IntVec2(1, 1));
    // Indexed by the ground size code. Codes 4 and 5 are the same shape turned, 2 x 1 and 1 x 2,
    // as are 6 and 7, and 8 and 9. Code 0 and the first code past the end, 10, give an empty size.
    const pro::IntVec2 grounds[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {2, 1}, {1, 2},
                                    {3, 2}, {2, 3}, {4, 3}, {3, 4}, {0, 0}};
    for (int code = 0; code <= 10; ++code)
        EXPECT_EQ(getCandyKindSize({CandyType::Ground, CandyColor::None, code}), grounds[code])
            << "code " << code;
}

}  // namespace
