// The simulator's command line: moves in their text form, options of both
// commands and the one-line errors for what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimMoves.h"
#include "SimOptions.h"

namespace {

using sim::SimMove;

// One accepted spelling of a move with all the fields it must fill in. Parts that the spelling
// does not mention are listed too, as 0 or Direction::None, so a value leaking into the wrong
// field also fails.
struct MoveCase {
    const char* text;
    SimMove::Kind kind;
    int row, col;
    pro::Direction dir;
    // Stays 0 for all but the wait form, just as row and col stay 0 for a wait.
    double seconds;
};

// Parses each form and compares the whole move field by field. "8,11,D" is taken here while the
// next test refuses "9,0,U" and "0,12,R", so together they pin rows to 0..8 and columns to 0..11.
// Only the cell itself is held to that range: "0,0,L" and "8,11,D" point off the board and still
// parse.
TEST(SimMoves, EveryFormReadsBack) {
    const MoveCase cases[] = {
        {"2,3,U", SimMove::Kind::Swipe, 2, 3, pro::Direction::Up, 0},
        {"0,0,L", SimMove::Kind::Swipe, 0, 0, pro::Direction::Left, 0},
        {"8,11,D", SimMove::Kind::Swipe, 8, 11, pro::Direction::Down, 0},
        {"4,5,R", SimMove::Kind::Swipe, 4, 5, pro::Direction::Right, 0},
        {"7,1,T", SimMove::Kind::Tap, 7, 1, pro::Direction::None, 0},
        {"spoon:3,9", SimMove::Kind::Spoon, 3, 9, pro::Direction::None, 0},
        {"wait:1.5", SimMove::Kind::Wait, 0, 0, pro::Direction::None, 1.5},
        {"wait:0", SimMove::Kind::Wait, 0, 0, pro::Direction::None, 0},
    };
    for (const MoveCase& c : cases) {
        // A new move for each case, so a field the parser leaves alone shows its default and not
        // the value of the case before.
        SimMove m;
        std::string error;
        ASSERT_TRUE(sim::parseMove(c.text, &m, &error)) << c.text << ": " << error;
        EXPECT_EQ(m.kind, c.kind) << c.text;
        EXPECT_EQ(m.row, c.row) << c.text;
        EXPECT_EQ(m.col, c.col) << c.text;
        EXPECT_EQ(m.dir, c.dir) << c.text;
        EXPECT_DOUBLE_EQ(m.seconds, c.seconds) << c.text;
        // The move keeps its text as it was written, which lets later messages quote the player's
        // own words: "wait:1.5" is not rebuilt from the number.
        EXPECT_EQ(m.text, c.text);
    }
}

TEST(SimMoves, BadMovesAreRefusedWithTheirText) {
    // In turn: a row and a column just out of range, a missing part, an unknown letter, letters
    // for numbers, a negative row, a part too many; the spoon with one number and with three; a
    // wait that is empty, negative, not a number or infinite; then an empty text and an empty
    // column. "wait:inf" needs its own refusal because the standard number readers accept "inf",
    // and such a wait would have no end.
    for (const char* bad : {"9,0,U", "0,12,R", "1,2", "1,2,X", "a,b,U", "-1,2,U", "1,2,U,3", "spoon:1",
                            "spoon:1,2,3", "wait:", "wait:-1", "wait:x", "wait:inf", "", "1,,U"}) {
        SimMove m;
        std::string error;
        EXPECT_FALSE(sim::parseMove(bad, &m, &error)) << bad;
        // The refused text must stand in the message inside double quotes, so even the empty move
        // leaves a visible trace, a bare pair of quotes.
        EXPECT_NE(error.find(std::string("\"") + bad + "\""), std::string::npos) << error;
    }
}

// Moves are parted by any run of spaces or line ends, and a # drops the rest of its line. Here the
// first line gives nothing, the second two moves, the blank one nothing, the fourth "wait:2"
// without its remark and the last the spoon: four in all, with no empty fifth after the final line
// end.
TEST(SimMoves, ListsSkipCommentsAndBlankLines) {
    std::vector<SimMove> moves;
    std::string error;
    ASSERT_TRUE(
        sim::parseMoves("# opening\n2,3,R  4,4,T\n\n wait:2 # let it settle\nspoon:0,0\n", &moves, &error))
        << error;
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[0].text, "2,3,R");
    EXPECT_EQ(moves[1].text, "4,4,T");
    EXPECT_EQ(moves[2].text, "wait:2");
    EXPECT_EQ(moves[3].text, "spoon:0,0");
    // One bad move fails the whole list, even after a good one, and the error names the bad one.
    EXPECT_FALSE(sim::parseMoves("2,3,R 2,3,Q", &moves, &error));
    EXPECT_NE(error.find("2,3,Q"), std::string::npos);
}

// Calls the parser as main would, with a program name in front, so an empty list still gives a
// count of 1. The list is taken by value, so the insertion leaves the caller's table alone. No
// null follows the last argument, so the parser must go by the count.
bool parse(std::vector<const char*> args, sim::Options* out, std::string* error) {
    args.insert(args.begin(), "glimmerby-sim");
    return sim::parseOptions(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(SimOptions, PlayTakesEveryOption) {
    sim::Options o;
    std::string error;
    // The trace can go to stdout here only because --dump names a file: without it the two would
    // clash, as the case with "--trace -" alone shows among the mistakes below. --check-invariants
    // takes no value, so the word after it must be read as the next option.
    ASSERT_TRUE(parse(
        {"play", "3", "--seed", "42", "--moves", "1,1,R 2,2,T", "--start-items", "bomb,rainbow", "--on-fail",
         "continue", "--dump", "out.json", "--trace", "-", "--check-invariants", "--max-seconds", "90"},
        &o, &error))
        << error;
    EXPECT_EQ(o.command, sim::Command::Play);
    EXPECT_EQ(o.play.common.level, "3");
    EXPECT_EQ(o.play.common.seed, 42u);
    // The whole script arrives as one argument and is already split and parsed into moves.
    ASSERT_EQ(o.play.moves.size(), 2u);
    EXPECT_FALSE(o.play.common.startItems[0]);
    EXPECT_TRUE(o.play.common.startItems[1]);
    EXPECT_TRUE(o.play.common.startItems[2]);
    EXPECT_TRUE(o.play.common.continueOnFail);
    EXPECT_EQ(o.play.dump, "out.json");
    EXPECT_EQ(o.play.trace, "-");
    EXPECT_TRUE(o.play.common.checkInvariants);
    EXPECT_DOUBLE_EQ(o.play.common.maxSeconds, 90.0);
}

TEST(SimOptions, BotTakesEveryOption) {
    sim::Options o;
    std::string error;
    // A level may be a path instead of a number. The path must exist, since parsing itself refuses
    // a missing level file.
    ASSERT_TRUE(parse({"bot", GLIMMERBY_FIXTURE_DIR "/level/basic.txt", "--runs", "100", "--seed", "7",
                       "--policy", "hint", "--jobs", "4", "--json"},
                      &o, &error))
        << error;
    EXPECT_EQ(o.command, sim::Command::Bot);
    EXPECT_EQ(o.bot.common.level, GLIMMERBY_FIXTURE_DIR "/level/basic.txt");
    EXPECT_EQ(o.bot.runs, 100);
    EXPECT_EQ(o.bot.common.seed, 7u);
    EXPECT_EQ(o.bot.policy, sim::BotPolicy::Hint);
    EXPECT_EQ(o.bot.jobs, 4);
    EXPECT_TRUE(o.bot.json);
    // --level-file fills the same field as the bare argument; giving both is refused as a second
    // level.
    ASSERT_TRUE(parse({"play", "--level-file", GLIMMERBY_FIXTURE_DIR "/level/basic.txt"}, &o, &error))
        << error;
    EXPECT_EQ(o.play.common.level, GLIMMERBY_FIXTURE_DIR "/level/basic.txt");
}

TEST(SimOptions, ReportTakesLevelsPoliciesAndItsFolder) {
    sim::Options o;
    std::string error;
    ASSERT_TRUE(parse({"report", "levels.txt", "3", "--runs", "20", "--out", "/tmp/r", "--policies", "hint",
                       "--jobs", "2", "--seed", "9"},
                      &o, &error))
        << error;
    EXPECT_EQ(o.command, sim::Command::Report);
    EXPECT_EQ(o.report.inputs, (std::vector<std::string>{"levels.txt", "3"}));
    EXPECT_EQ(o.report.policies, std::vector<std::string>{"hint"});
    EXPECT_EQ(o.report.runs, 20);
    EXPECT_EQ(o.report.jobs, 2);
    EXPECT_EQ(o.report.common.seed, 9u);
    EXPECT_EQ(o.report.out, "/tmp/r");
    // The options still hold "hint" alone from the parse above, so the default pair must be set
    // anew by each parse, not merely left from construction.
    ASSERT_TRUE(parse({"report", "1", "--runs", "1", "--out", "d"}, &o, &error)) << error;
    EXPECT_EQ(o.report.policies, (std::vector<std::string>{"random", "hint"}));
}

// Asking for help lifts the demands of the command: "bot -h" passes with neither a level nor
// --runs.
TEST(SimOptions, HelpForEachCommand) {
    sim::Options o;
    std::string error;
    ASSERT_TRUE(parse({"--help"}, &o, &error));
    EXPECT_EQ(o.command, sim::Command::Help);
    EXPECT_EQ(o.helpFor, sim::Command::None);
    ASSERT_TRUE(parse({"play", "--help"}, &o, &error));
    EXPECT_EQ(o.helpFor, sim::Command::Play);
    ASSERT_TRUE(parse({"bot", "-h"}, &o, &error));
    EXPECT_EQ(o.helpFor, sim::Command::Bot);
    ASSERT_TRUE(parse({"report", "--help"}, &o, &error));
    EXPECT_EQ(o.helpFor, sim::Command::Report);
    EXPECT_NE(std::string(sim::helpText(sim::Command::Report)).find("--policies"), std::string::npos);
    EXPECT_NE(std::string(sim::helpText(sim::Command::Play)).find("--moves-file"), std::string::npos);
    // "--policies" does not contain "--policy", so the report's help text could not pass for the
    // bot's here.
    EXPECT_NE(std::string(sim::helpText(sim::Command::Bot)).find("--policy"), std::string::npos);
}

// A macro and not a constant, because the cases join it to the literals beside it, which works
// only between string literals.
#define kFolder GLIMMERBY_FIXTURE_DIR "/level"

TEST(SimOptions, MistakesGetOneLineNamingThem) {
    struct Case {
        std::vector<const char*> args;
        // A piece of the expected message, not all of it, so the wording around it may change.
        const char* says;
    };
    // Each case is meant to fail for its own reason, so the rest of its arguments must stay valid;
    // otherwise another check may answer first with a different message. The last case spells one
    // file in two ways, so the clash must be found by the file meant and not by comparing the
    // texts.
    const Case cases[] = {
        {{}, "no command"},
        {{"fly", "3"}, "unknown command \"fly\""},
        {{"play"}, "no level"},
        {{"play", "3", "4"}, "one level only"},
        {{"play", "3", "--frob"}, "unknown option --frob"},
        {{"play", "3", "--seed"}, "--seed needs a value"},
        {{"play", "3", "--seed", "-4"}, "--seed: expected"},
        {{"play", "3", "--moves", "1,1,Q"}, "bad move \"1,1,Q\""},
        {{"play", "3", "--moves-file", "/nonexistent/moves.txt"}, "/nonexistent/moves.txt: cannot read"},
        {{"play", "3", "--on-fail", "maybe"}, "--on-fail: expected quit or continue"},
        {{"play", "3", "--start-items", "bomb,hammer"}, "unknown item \"hammer\""},
        {{"play", "3", "--max-seconds", "0"}, "--max-seconds: expected"},
        {{"play", "3", "--trace", "-"}, "cannot both go to stdout"},
        {{"bot", "3"}, "--runs N is required"},
        {{"bot", "3", "--runs", "0"}, "--runs: expected"},
        {{"bot", "3", "--runs", "5", "--jobs", "0"}, "--jobs: expected"},
        {{"bot", "3", "--runs", "5", "--policy", "smart"}, "--policy: expected random, hint or lookahead"},
        {{"report", "--runs", "5", "--out", "d"}, "report: no level given"},
        {{"play", "1", "--level-file", "2"}, "one level only"},
        {{"report", "1", "--out", "d"}, "report: --runs N is required"},
        {{"report", "1", "--runs", "5"}, "report: --out DIR is required"},
        {{"report", "1", "--runs", "5", "--out", "d", "--policies", "hint,smart"}, "expected names among"},
        {{"report", "1", "--runs", "5", "--out", "d", "--policies", "hint,hint"}, "hint is listed twice"},
        {{"report", "1", "--runs", "5", "--out", "d", "--frob"}, "report: unknown option --frob"},
        // Folders, missing files and empty names where a file is wanted: refused
        // here, before a game is played (a folder of moves used to read as no
        // moves, a folder as the level as an empty level file).
        {{"play", "1", "--moves-file", kFolder}, kFolder ": cannot read the moves file: it is a folder"},
        {{"play", "1", "--moves-file", ""}, "--moves-file needs a file name"},
        {{"play", kFolder}, "play: the level " kFolder " is a folder, not a file"},
        {{"bot", kFolder, "--runs", "1"}, "bot: the level " kFolder " is a folder"},
        {{"play", kFolder "/no-such-level.txt"}, "no-such-level.txt does not exist"},
        {{"play", "999"}, "there is no level 999 in the catalogue"},
        {{"play", "0"}, "there is no level 0 in the catalogue"},
        {{"play", "1", "--assets", kFolder "/no-such-folder"}, "no-such-folder\" is not a folder"},
        {{"play", "1", "--assets", ""}, "--assets: \"\" is not a folder"},
        {{"play", "1", "--dump", kFolder}, "--dump: \"" kFolder "\" is a folder"},
        {{"play", "1", "--dump", kFolder "/no-such-folder/d.json"}, "is in a folder that does not exist"},
        {{"play", "1", "--trace", ""}, "--trace: \"\" is an empty name"},
        {{"play", "1", "--dump"}, "--dump needs a value"},
        {{"play", "1", "--dump", "out.json", "--trace", "./out.json"}, "cannot both go to out.json"},
    };
    for (const Case& c : cases) {
        sim::Options o;
        std::string error;
        EXPECT_FALSE(parse(c.args, &o, &error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << "got: " << error;
        // Not even a closing line end is allowed: whoever prints the error adds it.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
