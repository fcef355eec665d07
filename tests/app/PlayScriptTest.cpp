// Scripted play: the text of a script, and a script played on the real play
// field of a level through the touch input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PlayScript.h"

namespace {

TEST(PlayScript, ChosenMovesExpandAndOtherMovesKeepTheSimulatorsSyntax) {
    using Pick = app::ScriptMove::Pick;
    std::vector<app::ScriptMove> moves;
    std::string error;
    // The script mixes blanks and a line break as separators. It expands to 1 swipe, 3 hints, 1
    // tap, 1 wait, 1 hint, 2 random moves and 1 more, which makes the 10 below.
    ASSERT_TRUE(app::parsePlayScript("0,3,D  hint*3\n2,2,T wait:0.5 hint any*2 any", &moves, &error))
        << error;
    ASSERT_EQ(moves.size(), 10u);
    EXPECT_EQ(moves[0].pick, Pick::Given);
    EXPECT_EQ(moves[0].move.kind, sim::SimMove::Kind::Swipe);
    // The row comes first in a move, so 3 in "0,3,D" is the column.
    EXPECT_EQ(moves[0].move.col, 3);
    EXPECT_EQ(moves[0].move.dir, pro::Direction::Down);
    for (size_t i = 1; i <= 3; ++i) EXPECT_EQ(moves[i].pick, Pick::Hint) << i;
    EXPECT_EQ(moves[4].move.kind, sim::SimMove::Kind::Tap);
    EXPECT_EQ(moves[5].move.kind, sim::SimMove::Kind::Wait);
    EXPECT_DOUBLE_EQ(moves[5].move.seconds, 0.5);
    EXPECT_EQ(moves[6].pick, Pick::Hint);
    for (size_t i = 7; i <= 9; ++i) EXPECT_EQ(moves[i].pick, Pick::Random) << i;

    // A press is a point of the design area, for the buttons of dialogs.
    ASSERT_TRUE(app::parsePlayScript("wait:2 press:972,605.5 press:0,720", &moves, &error)) << error;
    // The same vector held ten moves before. Three now shows that a successful parse replaces the
    // old content and does not append to it.
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[1].pick, Pick::Press);
    EXPECT_FLOAT_EQ(moves[1].point.x, 972.0f);
    EXPECT_FLOAT_EQ(moves[1].point.y, 605.5f);
    EXPECT_EQ(moves[2].pick, Pick::Press);
    // 720 is the bottom edge and still accepted, while 721 is refused in the next test.
    EXPECT_FLOAT_EQ(moves[2].point.y, 720.0f);

    // A script of blanks is valid and means no moves, so it must also empty the vector.
    ASSERT_TRUE(app::parsePlayScript("   ", &moves, &error));
    EXPECT_TRUE(moves.empty());
}

TEST(PlayScript, AFaultyTokenIsNamedAndNothingIsKept) {
    const char* cases[] = {"hint*",     "hint*x",     "hint*1001",   "hints",       "any*0",
                           "anyway",    "0,3",        "spoon:1,1",   "press:",      "press:10",
                           "press:1,x", "press:-1,5", "press:5,721", "press:1281,0"};
    for (const char* text : cases) {
        // The one default move is a marker. Each script starts with a valid "hint", so a parser
        // that wrote its moves before meeting the faulty token would change the size.
        std::vector<app::ScriptMove> moves(1);
        std::string error;
        EXPECT_FALSE(app::parsePlayScript(std::string("hint ") + text, &moves, &error)) << text;
        EXPECT_NE(error.find(text), std::string::npos) << error;
        EXPECT_EQ(moves.size(), 1u) << "the output is left alone on failure";
    }
}

}  // namespace
