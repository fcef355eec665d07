// Games through the simulator's library on shipped levels: replays are exact, the
// trace tells the game's story in order, the dump describes the board, the
// invariant checker catches a broken board, bad input fails with one line, and
// the bot's results do not depend on how many processes play.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SimBot.h"
#include "SimDump.h"
#include "SimGame.h"
#include "board/Board.h"
#include "board/Cell.h"
#include "board/ScoreTables.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#include "level/Level.h"
#include "play/MatchGameLayer.h"

namespace {

// A one-board tile level of 25 moves and 25 tiles; the tests below count on both.
const std::string kTileFloor = GLIMMERBY_FIXTURE_DIR "/level/tile_floor.txt";

sim::CommonOptions optionsFor(const std::string& level, unsigned seed, bool startItems = false) {
    sim::CommonOptions o;
    o.level = level;
    o.assets = std::string(GLIMMERBY_SOURCE_DIR) + "/assets";
    o.seed = seed;
    o.checkInvariants = true;
    for (bool& item : o.startItems) item = startItems;
    return o;
}

// The first move the game's move search scores as breaking something.
bool firstBreakingMove(MatchGameLayer& layer, sim::SimMove* out) {
    // The scores are read from the global g_scoreList right after this search, so they hold for
    // the board as it stands now. After a move the search has to run again.
    layer.board->getSwapPossibilities(g_scoreList, g_rankList);
    // The order must match the five score entries of a cell, since i % 5 picks the direction. The
    // middle entry stands for no direction and is skipped below, whatever its score.
    const pro::Direction dirs[5] = {pro::Direction::Right, pro::Direction::Down, pro::Direction::None,
                                    pro::Direction::Left, pro::Direction::Up};
    for (int i = 0; i < kBoardRows * kBoardCols * 5; ++i) {
        if (g_scoreList[i] < 1 || dirs[i % 5] == pro::Direction::None) continue;
        sim::SimMove m;
        m.kind = sim::SimMove::Kind::Swipe;
        // The lists run row by row with five entries per cell. With 12 columns, i = 188 gives cell
        // 37 and entry 3, which is row 3, column 1, swiped left.
        m.row = i / 5 / kBoardCols;
        m.col = i / 5 % kBoardCols;
        m.dir = dirs[i % 5];
        // The text is made from the finished move, so the kind, cell and direction must be set
        // before this line.
        m.text = sim::moveText(m);
        *out = m;
        return true;
    }
    return false;
}

// What one game leaves behind. The moves are those actually performed, so they can be handed back
// to play() for a replay.
struct Played {
    std::string dump;
    std::string trace;
    std::vector<sim::SimMove> moves;
};

// Plays `count` moves chosen on the board (or the given ones), with or without the
// three start items, and returns the dump and the trace.
Played play(const std::string& level, unsigned seed, int count, const std::vector<sim::SimMove>* given,
            bool startItems = false) {
    Played out;
    std::ostringstream trace;
    sim::SimGame game;
    std::string error;
    EXPECT_TRUE(game.start(optionsFor(level, seed, startItems), &trace, &error)) << error;
    for (int i = 0; i < count; ++i) {
        sim::SimMove m;
        if (given) {
            m = (*given)[static_cast<size_t>(i)];
        } else {
            EXPECT_TRUE(game.waitForInput(&error)) << error;
            if (game.ended() || !firstBreakingMove(*game.layer(), &m)) break;
        }
        EXPECT_TRUE(game.perform(m, &error)) << error;
        out.moves.push_back(m);
    }
    EXPECT_TRUE(game.finish(&error)) << error;
    std::ostringstream dump;
    sim::writeDump(game, dump);
    out.dump = dump.str();
    out.trace = trace.str();
    return out;
}

// A file's bytes (empty when it cannot be read).
std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A newline at the very end adds no empty entry, so back() is the last event of a trace.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

TEST(SimGame, SameLevelSeedAndMovesGiveTheSameDumpAndTrace) {
    const Played first = play(kTileFloor, 11, 4, nullptr);
    // Must stop the test when it fails: the replay below asks for four moves and would read past a
    // shorter list.
    ASSERT_EQ(first.moves.size(), 4u);
    const Played again = play(kTileFloor, 11, 4, &first.moves);
    EXPECT_EQ(again.dump, first.dump);
    EXPECT_EQ(again.trace, first.trace);
    // Another seed is another game.
    const Played other = play(kTileFloor, 12, 0, nullptr);
    EXPECT_NE(other.dump, play(kTileFloor, 11, 0, nullptr).dump);
}

// The simulator leaves out what only feeds the picture (eased timeline values,
// particle motion, bursts, effects nobody hears the end of) when nothing is drawn.
// A game drawn frame by frame must be the very same game: every duration, callback
// and event stays. Levels 89, 100 and 102 bring rainbow beams, umbrellas, block
// areas and candles, whose blasts show such effects; the start items' effects are
// heard to their end.
TEST(SimGame, AGameDrawnEveryFrameIsTheGameNothingDraws) {
    struct Case {
        std::string level;
        bool startItems;
    };
    for (const Case& c :
         {Case{"1", false}, Case{"9", false}, Case{"9", true}, Case{"12", false}, Case{"89", false},
          Case{"100", false}, Case{"102", false}, Case{kTileFloor, false}}) {
        const std::string& level = c.level;
        SCOPED_TRACE(level + (c.startItems ? " with the start items" : ""));
        // The hint's moves to the end of the game: the tutorial, the level's last
        // dialogs and its bonus time included.
        std::vector<sim::SimMove> moves;
        {
            sim::SimGame game;
            std::string error;
            ASSERT_TRUE(game.start(optionsFor(level, 5, c.startItems), nullptr, &error)) << error;
            sim::SimMove m;
            while (game.waitForInput(&error) && !game.ended() && moves.size() < 200 &&
                   sim::chooseHintMove(*game.layer(), &m)) {
                ASSERT_TRUE(game.perform(m, &error)) << error;
                moves.push_back(m);
            }
            ASSERT_TRUE(game.ended()) << error;
        }
        const Played unseen = play(level, 5, static_cast<int>(moves.size()), &moves, c.startItems);
        engine::HeadlessRenderer renderer;
        engine::Director::getInstance()->setRenderer(&renderer);
        const Played drawn = play(level, 5, static_cast<int>(moves.size()), &moves, c.startItems);
        engine::Director::getInstance()->setRenderer(nullptr);
        EXPECT_GT(renderer.stats().frames, 100) << "the drawn game was drawn";
        EXPECT_NE(unseen.trace.find("\"ev\":\"end\""), std::string::npos);
        EXPECT_EQ(drawn.trace, unseen.trace);
        EXPECT_EQ(drawn.dump, unseen.dump);
    }
}

TEST(SimGame, TheTraceTellsTheGameInOrder) {
    const Played p = play(kTileFloor, 3, 2, nullptr);
    const std::vector<std::string> lines = linesOf(p.trace);
    ASSERT_FALSE(lines.empty());
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test.
    EXPECT_EQ(lines.front().rfind("{\"t\":0.0,\"ev\":\"create\"", 0), 0u) << lines.front();
    EXPECT_NE(lines.front().find("\"by\":\"setup\""), std::string::npos);
    size_t firstMove = 0, firstDestroy = 0, firstTurn = 0, lastScore = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (!firstMove && l.find("\"ev\":\"move\"") != std::string::npos) firstMove = i;
        if (!firstDestroy && l.find("\"ev\":\"destroy\"") != std::string::npos) firstDestroy = i;
        if (!firstTurn && l.find("\"ev\":\"turn\"") != std::string::npos) firstTurn = i;
        if (l.find("\"ev\":\"score\"") != std::string::npos) lastScore = i;
    }
    ASSERT_GT(firstMove, 0u);
    EXPECT_NE(lines[firstMove].find("\"result\":"), std::string::npos);
    // The move was picked because it breaks something, so the game has to report a result for it.
    EXPECT_EQ(lines[firstMove].find("\"result\":null"), std::string::npos) << lines[firstMove];
    EXPECT_GT(firstDestroy, firstMove);
    EXPECT_GT(firstTurn, firstDestroy);
    // One of the 25 moves is spent when the first turn is over, which leaves 24.
    EXPECT_NE(lines[firstTurn].find("\"turn\":1,\"movesLeft\":24"), std::string::npos) << lines[firstTurn];
    EXPECT_NE(lines.back().find("\"ev\":\"end\",\"state\":\"playing\"}"), std::string::npos) << lines.back();
    // The last score line's total is the dump's score.
    ASSERT_GT(lastScore, 0u);
    const std::string& s = lines[lastScore];
    // The key with its quotes and colon is 8 characters long, and the number runs up to the next
    // closing brace. A line ending in "total":120} gives 120, so the total must stay the last
    // member of the event.
    const std::string total =
        s.substr(s.find("\"total\":") + 8, s.find('}', s.find("\"total\":")) - s.find("\"total\":") - 8);
    // The comma after the number keeps a total of 12 from matching a score of 120.
    EXPECT_NE(p.dump.find("\"score\":" + total + ","), std::string::npos) << total;
}

// Plays a level to its end with the hint's moves (or the random policy's), with
// or without the three start items, and returns the trace.
std::string traceOfBotGame(const std::string& level, bool hint, bool startItems) {
    sim::SimGame game;
    std::ostringstream trace;
    std::string error;
    sim::CommonOptions o = optionsFor(level, 1);
    for (bool& item : o.startItems) item = startItems;
    EXPECT_TRUE(game.start(o, &trace, &error)) << error;
    uint64_t randomState = 1;
    for (int moves = 0; moves < 200 && !game.ended(); ++moves) {
        EXPECT_TRUE(game.waitForInput(&error)) << error;
        if (game.ended()) break;
        sim::SimMove m;
        const bool found = hint ? sim::chooseHintMove(*game.layer(), &m)
                                : sim::chooseRandomMove(*game.layer(), &randomState, &m);
        if (!found) break;
        EXPECT_TRUE(game.perform(m, &error)) << error;
        if (m.kind == sim::SimMove::Kind::Tap) {
            EXPECT_TRUE(game.perform(m, &error)) << error;  // a special goes off on its second tap
        }
    }
    EXPECT_TRUE(game.finish(&error)) << error;
    return trace.str();
}

std::string fieldOf(const std::string& line, const std::string& key) {
    const size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 3;
    size_t to = from;
    if (line[from] == '{') {
        to = line.find('}', from) + 1;
    } else {
        while (to < line.size() && line[to] != ',' && line[to] != '}') ++to;
    }
    return line.substr(from, to - from);
}

// Elements that leave their cells without a hit: a candy a colour changer recolours,
// a plain candy the bonus phase turns into a special, one a start item turns. Each
// has a destroy line naming what replaced it ("by" instead of a hit's "reason") and
// then the create line of its successor on the same cell with the same "by"; a
// special made from a match shape is created "by": "shape" where its group's
// centre was hit. No conversion goes unnamed.
TEST(SimGame, TheTraceNamesWhatReplacedAnElementAndWhatMadeEachSpecial) {
    struct Case {
        const char* level;
        bool hint;
        bool startItems;
        std::vector<std::string> replacers;  // each must be seen at least once
    };
    const Case cases[] = {
        {GLIMMERBY_FIXTURE_DIR "/level/features.txt", false, false, {"changer"}},
        // the first level as it was made, 20 moves: the hint wins it with moves to
        // spare, so the bonus phase converts candies
        {GLIMMERBY_FIXTURE_DIR "/level/won_with_moves_left.txt", true, false, {"bonus"}},
        {GLIMMERBY_FIXTURE_DIR "/level/won_with_moves_left.txt", true, true, {"item", "bonus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const std::vector<std::string> lines = linesOf(traceOfBotGame(c.level, c.hint, c.startItems));
        std::map<std::string, int> pairs;
        int shapes = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            EXPECT_EQ(l.find("\"by\":\"convert\""), std::string::npos) << l;
            const std::string by = fieldOf(l, "by");
            if (fieldOf(l, "ev") == "\"create\"" && by == "\"shape\"") ++shapes;
            if (fieldOf(l, "ev") != "\"destroy\"" || by.empty()) continue;
            EXPECT_EQ(fieldOf(l, "reason"), "") << l;
            size_t next = i + 1;
            while (next < lines.size() && fieldOf(lines[next], "ev") != "\"create\"") ++next;
            ASSERT_LT(next, lines.size()) << l;
            const std::string& made = lines[next];
            EXPECT_EQ(fieldOf(made, "by"), by) << made;
            EXPECT_EQ(fieldOf(made, "row") + "," + fieldOf(made, "col"),
                      fieldOf(l, "row") + "," + fieldOf(l, "col"))
                << l << "\n"
                << made;
            if (by == "\"changer\"") {
                EXPECT_EQ(fieldOf(fieldOf(made, "kind"), "type"), "1") << made;  // a plain candy again
            } else if (by == "\"bonus\"") {
                const std::string type = fieldOf(fieldOf(made, "kind"), "type");
                EXPECT_TRUE(type == "9" || type == "10" || type == "11")
                    << made;  // a striped candy or a bomb
            }
            ++pairs[by.substr(1, by.size() - 2)];
        }
        for (const std::string& by : c.replacers) EXPECT_GT(pairs[by], 0) << by;
        EXPECT_GT(shapes, 0);
    }
}

TEST(SimGame, TheDumpHoldsTheWholeBoard) {
    sim::SimGame game;
    std::string error;
    ASSERT_TRUE(game.start(optionsFor(kTileFloor, 2), nullptr, &error)) << error;
    ASSERT_TRUE(game.finish(&error)) << error;
    std::ostringstream dump;
    sim::writeDump(game, dump);
    const std::string d = dump.str();
    EXPECT_NE(d.find("\"level\":\"" + kTileFloor + "\",\"seed\":2,"), std::string::npos) << d.substr(0, 200);
    EXPECT_NE(d.find("\"state\":\"playing\""), std::string::npos);
    EXPECT_NE(d.find("\"movesLeft\":25,"), std::string::npos);
    EXPECT_NE(d.find("\"goals\":[{\"id\":30,\"remaining\":25}]"), std::string::npos);
    // 9 rows of 12 cells: every existing cell has its five entries.
    const Board* b = game.layer()->board;
    int existing = 0;
    // Places without a cell, or with a cell that doesn't exist, must be missing from the dump as
    // well, or the two counts differ.
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c)
            if (b->getCell(r, c) && b->getCell(r, c)->exists()) ++existing;
    size_t count = 0;
    for (size_t at = d.find("{\"candy\":"); at != std::string::npos; at = d.find("{\"candy\":", at + 1))
        ++count;
    EXPECT_EQ(count, static_cast<size_t>(existing));
    EXPECT_GT(existing, 0);
}

TEST(SimGame, TheInvariantCheckNamesTheBrokenSlot) {
    sim::SimGame game;
    std::string error;
    ASSERT_TRUE(game.start(optionsFor(kTileFloor, 2), nullptr, &error)) << error;
    ASSERT_TRUE(game.waitForInput(&error)) << error;
    Board* b = game.layer()->board;
    CandySprite* e = nullptr;
    for (int c = 0; c < kBoardCols && !e; ++c) e = b->getCandy(4, c);
    ASSERT_NE(e, nullptr);
    const int col = e->col;
    // The checker on its own: an element that says it is elsewhere.
    e->row = 7;
    sim::SimInvariants checker;
    std::string fault;
    EXPECT_FALSE(checker.check(*game.layer(), 99, &fault));
    EXPECT_EQ(fault, "frame 99: board 0: candy at (4, " + std::to_string(col) + ") says it is at (7, " +
                         std::to_string(col) + ")");
    e->row = 4;
    EXPECT_TRUE(checker.check(*game.layer(), 100, &fault)) << fault;
    // Through the game's frames: a counter below zero stops the run at that frame.
    const uint64_t frame = game.frames() + 1;
    b->flyingCount = -1;
    EXPECT_FALSE(game.stepFrame(&error));
    EXPECT_EQ(error, "invariant broken at frame " + std::to_string(frame) + ": board 0: flyingCount is -1");
    b->flyingCount = 0;
    // A slot that still names an element gone back to its pool (the seed of a
    // double return at tear-down) is named too.
    engine::RefPtr<CandySprite> keep = e;
    e->removeFromParentAndCleanup(true);
    SpawnManager::getInstance()->returnCandySprite(e);
    EXPECT_FALSE(checker.check(*game.layer(), 101, &fault));
    EXPECT_EQ(fault, "frame 101: board 0: candy at (4, " + std::to_string(col) + ") is back in its pool");
    b->setCandy(4, col, nullptr);
    EXPECT_TRUE(checker.check(*game.layer(), 102, &fault)) << fault;
}

// The shipped level of two boards where the hint's game of seed 670 moves on to
// the second board while a bomb's late blast is still breaking candies on the
// first: those candies end their lives after the first board has been disabled.
// Their slots used to keep naming them once they were back in their pools, and
// the first board handed them back a second time at the end of the game (heap
// corruption in release builds).
TEST(SimBot, TheHintGameThatChangesBoardsUnderABlastEndsCleanly) {
    sim::BotOptions o;
    o.common = optionsFor("11", 670);
    o.policy = sim::BotPolicy::Hint;
    o.runs = 1;
    sim::GameResult result;
    std::string error;
    EXPECT_TRUE(sim::playBotGame(o, 0, &result, &error)) << error;
    EXPECT_EQ(result.seed, 670u);
    EXPECT_GT(result.movesUsed, 0);
}

TEST(SimGame, BadLevelsAndEndlessGamesFailWithOneLine) {
    sim::SimGame game;
    std::string error;
    EXPECT_FALSE(game.start(optionsFor("/nonexistent/level.txt", 1), nullptr, &error));
    EXPECT_NE(error.find("/nonexistent/level.txt: cannot read"), std::string::npos) << error;
    // The same game object is started again after a failed start, so a failure must leave it
    // usable.
    EXPECT_FALSE(game.start(optionsFor("999", 1), nullptr, &error));
    EXPECT_NE(error.find("level 999"), std::string::npos) << error;
    sim::CommonOptions shortRun = optionsFor(kTileFloor, 1);
    shortRun.maxSeconds = 0.5;  // the opening alone takes longer
    ASSERT_TRUE(game.start(shortRun, nullptr, &error)) << error;
    EXPECT_FALSE(game.waitForInput(&error));
    // The limit of 0.5 seconds is reached at 60 frames a second on frame 30.
    EXPECT_NE(error.find("stopped at frame 30"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

// Level 1's random games of seed 1 include lost games whose score passed a star
// score; they used to be counted in the stars histogram as one- or two-star games.
TEST(SimBot, ALostGameCountsNoStars) {
    sim::BotOptions o;
    o.common = optionsFor("1", 1);
    o.common.checkInvariants = false;
    o.runs = 50;
    o.jobs = 4;
    sim::BotSummary s;
    std::string error;
    ASSERT_TRUE(sim::runBot(o, GLIMMERBY_SIM_PATH, &s, &error, nullptr)) << error;
    ASSERT_LT(s.wins, s.runs);
    int noStar = 0;
    for (const sim::GameResult& g : s.games) {
        if (!g.won) {
            EXPECT_EQ(g.stars, 0) << "run " << g.run << " scored " << g.score;
        }
        noStar += g.stars == 0 ? 1 : 0;
    }
    EXPECT_GE(noStar, s.runs - s.wins);
    EXPECT_EQ(s.stars[0], noStar);
}

TEST(SimBot, ResultsDoNotDependOnTheNumberOfProcesses) {
    for (const sim::BotPolicy policy : {sim::BotPolicy::Random, sim::BotPolicy::Lookahead}) {
        SCOPED_TRACE(sim::policyName(policy));
        sim::BotOptions o;
        o.common = optionsFor(kTileFloor, 5);
        o.common.checkInvariants = false;
        o.policy = policy;
        o.runs = 3;
        sim::BotSummary alone, shared;
        std::string error;
        ASSERT_TRUE(sim::runBot(o, GLIMMERBY_SIM_PATH, &alone, &error, nullptr)) << error;
        o.jobs = 3;
        ASSERT_TRUE(sim::runBot(o, GLIMMERBY_SIM_PATH, &shared, &error, nullptr)) << error;
        ASSERT_EQ(alone.games.size(), 3u);
        ASSERT_EQ(shared.games.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(sim::gameLine(alone.games[i]), sim::gameLine(shared.games[i]));
            EXPECT_EQ(alone.games[i].seed, 5u + i);
            EXPECT_GT(alone.games[i].movesUsed, 0);
        }
        EXPECT_EQ(alone.wins, shared.wins);
        EXPECT_DOUBLE_EQ(alone.meanScore, shared.meanScore);
    }
}

// What a process keeps from one game to the next (the element sheets it read, the
// shape of the cell border it built once) must not show in the games: a game
// played after others in one process is, to the byte, the game a worker process
// plays as its first and only one.
TEST(SimBot, AGameLaterInAProcessIsTheGameAFreshProcessPlays) {
    namespace fs = std::filesystem;
    const fs::path base = fs::path(testing::TempDir()) / "glimmerby-fresh-process";
    fs::remove_all(base);
    sim::BotOptions o;
    o.common = optionsFor("9", 5);
    o.common.checkInvariants = false;
    o.runs = 3;
    std::string error;
    for (const int jobs : {1, 3}) {
        o.jobs = jobs;
        o.record = (base / std::to_string(jobs)).string();
        fs::create_directories(o.record);
        sim::BotSummary summary;
        ASSERT_TRUE(sim::runBot(o, GLIMMERBY_SIM_PATH, &summary, &error, nullptr)) << error;
    }
    for (const char* name : {"6.dump.json", "6.trace.jsonl", "7.dump.json", "7.trace.jsonl"}) {
        SCOPED_TRACE(name);
        const std::string inOne = contentsOf(base / "1" / name);
        EXPECT_FALSE(inOne.empty());
        EXPECT_EQ(inOne, contentsOf(base / "3" / name));
    }
    fs::remove_all(base);
}

// The look-ahead tries its candidates on forked copies of the game; the replay of
// the game so far is the plain form of the same policy. Both must choose the same
// moves: on the two-board level 11 (a tutorial turn first, then a board change) and
// on the tile level, the games end alike to the score.
TEST(SimBot, TheForkedLookaheadPlaysTheGamesOfTheReplayedOne) {
    for (const std::string& level : {std::string("11"), kTileFloor}) {
        SCOPED_TRACE(level);
        sim::BotOptions o;
        o.common = optionsFor(level, 3);
        o.common.checkInvariants = false;
        o.policy = sim::BotPolicy::Lookahead;
        o.runs = 2;
        o.jobs = 2;
        sim::BotSummary forked, replayed;
        std::string error;
        ASSERT_TRUE(sim::runBot(o, GLIMMERBY_SIM_PATH, &forked, &error, nullptr)) << error;
        o.lookaheadByReplay = true;
        ASSERT_TRUE(sim::runBot(o, GLIMMERBY_SIM_PATH, &replayed, &error, nullptr)) << error;
        ASSERT_EQ(forked.games.size(), 2u);
        ASSERT_EQ(replayed.games.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_GT(forked.games[i].movesUsed, 1);
            EXPECT_EQ(sim::gameLine(forked.games[i]), sim::gameLine(replayed.games[i]));
        }
    }
}

// A recorded look-ahead game is the live game alone: its trials run on forked
// copies that write nothing into its trace. Its moves, read back from the trace and
// played by themselves, give the same trace and dump byte for byte; the folder of
// the recording is made when it does not exist.
TEST(SimBot, ARecordedLookaheadGameHoldsOnlyTheMovesItPlayed) {
    namespace fs = std::filesystem;
    const fs::path base =
        fs::path(testing::TempDir()) / ("glimmerby-lookahead-record-" + std::to_string(getpid())) / "new";
    fs::remove_all(base.parent_path());
    sim::BotOptions o;
    o.common = optionsFor(kTileFloor, 3);
    o.policy = sim::BotPolicy::Lookahead;
    o.runs = 1;
    o.record = base.string();
    sim::BotSummary summary;
    std::string error;
    ASSERT_TRUE(sim::runBot(o, GLIMMERBY_SIM_PATH, &summary, &error, nullptr)) << error;
    const std::string trace = contentsOf(base / "3.trace.jsonl");
    std::vector<sim::SimMove> moves;
    for (const std::string& line : linesOf(trace)) {
        rapidjson::Document d;
        d.Parse(line.c_str());
        ASSERT_FALSE(d.HasParseError()) << line;
        if (std::string(d["ev"].GetString()) != "move") continue;
        sim::SimMove m;
        ASSERT_TRUE(sim::parseMove(d["move"].GetString(), &m, &error)) << error;
        moves.push_back(m);
    }
    ASSERT_GT(moves.size(), 3u);
    const Played again = play(kTileFloor, 3, static_cast<int>(moves.size()), &moves);
    EXPECT_EQ(again.trace, trace);
    EXPECT_EQ(again.dump, contentsOf(base / "3.dump.json"));
    fs::remove_all(base.parent_path());
}

// The look-ahead plays a level better than the hint, which plays it better than
// chance: on level 9 (seed 1, 24 games each) it wins more games, and it wins level
// 1 in fewer moves. Under the sanitizers, where its replays cost ten times as much
// and the strength is no different, it plays only level 1's first six games.
TEST(SimBot, TheLookaheadPlaysBetterThanTheHint) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool kUnderSanitizers = true;
#else
    constexpr bool kUnderSanitizers = false;
#endif
    const int runs = kUnderSanitizers ? 6 : 24;
    const auto summary = [runs](const char* level, sim::BotPolicy policy) {
        sim::BotOptions o;
        o.common = optionsFor(level, 1);
        o.common.checkInvariants = false;
        o.policy = policy;
        o.runs = runs;
        o.jobs = 4;
        sim::BotSummary s;
        std::string error;
        EXPECT_TRUE(sim::runBot(o, GLIMMERBY_SIM_PATH, &s, &error, nullptr)) << error;
        return s;
    };
    if (!kUnderSanitizers) {
        const sim::BotSummary hint9 = summary("9", sim::BotPolicy::Hint);
        const sim::BotSummary ahead9 = summary("9", sim::BotPolicy::Lookahead);
        EXPECT_GT(ahead9.wins, hint9.wins);
    }
    const sim::BotSummary hint1 = summary("1", sim::BotPolicy::Hint);
    const sim::BotSummary ahead1 = summary("1", sim::BotPolicy::Lookahead);
    EXPECT_GE(ahead1.wins, hint1.wins);
    if (!kUnderSanitizers) {
        EXPECT_LT(ahead1.meanMovesUsed, hint1.meanMovesUsed);
    }
}

}  // namespace
