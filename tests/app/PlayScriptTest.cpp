// Scripted play: the text of a script, and a script played on the real play
// field of a level through the touch input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PlayScript.h"

namespace {

TEST(PlayScript, HintsExpandAndOtherMovesKeepTheSimulatorsSyntax) {
    std::vector<app::ScriptMove> moves;
    std::string error;
    ASSERT_TRUE(app::parsePlayScript("0,3,D  hint*3\n2,2,T wait:0.5 hint", &moves, &error)) << error;
    ASSERT_EQ(moves.size(), 7u);
    EXPECT_FALSE(moves[0].hint);
    EXPECT_EQ(moves[0].move.kind, sim::SimMove::Kind::Swipe);
    EXPECT_EQ(moves[0].move.col, 3);
    EXPECT_EQ(moves[0].move.dir, pro::Direction::Down);
    for (size_t i = 1; i <= 3; ++i) EXPECT_TRUE(moves[i].hint) << i;
    EXPECT_EQ(moves[4].move.kind, sim::SimMove::Kind::Tap);
    EXPECT_EQ(moves[5].move.kind, sim::SimMove::Kind::Wait);
    EXPECT_DOUBLE_EQ(moves[5].move.seconds, 0.5);
    EXPECT_TRUE(moves[6].hint);

    ASSERT_TRUE(app::parsePlayScript("   ", &moves, &error));
    EXPECT_TRUE(moves.empty());
}

TEST(PlayScript, AFaultyTokenIsNamedAndNothingIsKept) {
    const char* cases[] = {"hint*", "hint*x", "hint*1001", "hints", "0,3", "spoon:1,1"};
    for (const char* text : cases) {
        std::vector<app::ScriptMove> moves(1);
        std::string error;
        EXPECT_FALSE(app::parsePlayScript(std::string("hint ") + text, &moves, &error)) << text;
        EXPECT_NE(error.find(text), std::string::npos) << error;
        EXPECT_EQ(moves.size(), 1u) << "the output is left alone on failure";
    }
}

}  // namespace
