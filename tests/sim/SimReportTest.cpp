// The designer's report: the figures of a set of games (interval, percentiles,
// suggested star scores, goals left), and a whole report of a fixture level
// written as JSON, CSV and a page that needs nothing from the network.
#include "SimReport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

sim::GameResult game(int run, bool won, int score, int stars, int moves, int goalsLeft) {
    sim::GameResult g;
    g.run = run;
    g.won = won;
    g.score = score;
    g.stars = stars;
    g.movesUsed = moves;
    g.goalsLeft = goalsLeft;
    g.starScores[0] = 100;
    g.starScores[1] = 200;
    g.starScores[2] = 300;
    return g;
}

sim::BotSummary summaryOf(const std::vector<sim::GameResult>& games) {
    sim::BotSummary s;
    s.games = games;
    s.runs = static_cast<int>(games.size());
    for (const sim::GameResult& g : games) {
        s.wins += g.won ? 1 : 0;
        ++s.stars[g.stars];
    }
    s.passRate = s.runs ? static_cast<double>(s.wins) / s.runs : 0.0;
    s.wallSeconds = 1.0;
    return s;
}

TEST(SimReport, TheFiguresOfASetOfGames) {
    // Twenty games: wins score 110, 120, ..., 300 (18 of them); two losses.
    std::vector<sim::GameResult> games;
    for (int i = 0; i < 18; ++i) games.push_back(game(i, true, 110 + 10 * i, i >= 17 ? 3 : 2, 10 + i % 3, 0));
    games.push_back(game(18, false, 350, 0, 20, 4));
    games.push_back(game(19, false, 50, 0, 20, 10));
    const sim::PolicyStats s = sim::statsOf("x.txt", "hint", summaryOf(games), 2);
    EXPECT_EQ(s.runs, 20);
    EXPECT_EQ(s.wins, 18);
    EXPECT_DOUBLE_EQ(s.passRate, 0.9);
    // Wilson's interval for 18 of 20.
    EXPECT_NEAR(s.passLow, 0.699, 0.001);
    EXPECT_NEAR(s.passHigh, 0.972, 0.001);
    // Nearest-rank percentiles of all twenty scores (50, 110, ..., 280, 350).
    EXPECT_EQ(s.scorePercentiles[0], 110);  // 2nd of 20
    EXPECT_EQ(s.scorePercentiles[2], 190);  // 10th
    EXPECT_EQ(s.scorePercentiles[4], 270);  // 18th
    // The suggested star scores come from the winning games only.
    EXPECT_EQ(s.suggestedScores[0], 110);  // 5th percentile of 18: 1st
    EXPECT_EQ(s.suggestedScores[1], 190);  // 50th: 9th
    EXPECT_EQ(s.suggestedScores[2], 260);  // 85th: 16th
    EXPECT_NEAR(s.winsWithThreeStars, 1.0 / 18, 1e-9);
    EXPECT_EQ(s.goalsLeftLost, (std::vector<int>{4, 10}));
    EXPECT_DOUBLE_EQ(s.meanGoalsLeftLost, 7.0);
    EXPECT_EQ(s.movesUsedCounts.size(), 21u);
    EXPECT_EQ(s.movesUsedCounts[20], 2);
    EXPECT_EQ(s.starScores[2], 300);
    EXPECT_DOUBLE_EQ(s.gamesPerSecond, 10.0);  // 20 games in a second on 2 processes

    // No win: an interval from 0, and no suggestion.
    const sim::PolicyStats none =
        sim::statsOf("x.txt", "random", summaryOf({game(0, false, 10, 0, 5, 3)}), 1);
    EXPECT_EQ(none.passLow, 0.0);
    EXPECT_NEAR(none.passHigh, 0.793, 0.001);
    EXPECT_EQ(none.suggestedScores[0], 0);
    // Equal winning scores still suggest scores that rise strictly.
    const sim::PolicyStats flat = sim::statsOf(
        "x.txt", "random", summaryOf({game(0, true, 500, 3, 5, 0), game(1, true, 500, 3, 5, 0)}), 1);
    EXPECT_EQ(flat.suggestedScores[0], 500);
    EXPECT_EQ(flat.suggestedScores[1], 501);
    EXPECT_EQ(flat.suggestedScores[2], 502);
}

TEST(SimReport, AReportOfAFixtureLevelWritesItsThreeFiles) {
    namespace fs = std::filesystem;
    sim::ReportOptions o;
    o.common.assets = std::string(GLIMMERBY_SOURCE_DIR) + "/assets";
    o.common.seed = 3;
    o.inputs = {GLIMMERBY_FIXTURE_DIR "/level/tile_floor.txt", "1"};
    o.runs = 4;
    o.jobs = 2;
    o.out = (fs::path(testing::TempDir()) / "glimmerby-report").string();
    fs::remove_all(o.out);
    std::vector<sim::PolicyStats> stats;
    std::string error;
    int lastDone = 0, lastTotal = 0;
    ASSERT_TRUE(sim::runReport(o, GLIMMERBY_SIM_PATH, &stats, &error, [&](int done, int total) {
        lastDone = done;
        lastTotal = total;
    })) << error;
    EXPECT_EQ(lastTotal, 16);  // two levels, two policies, four games
    EXPECT_EQ(lastDone, 16);
    ASSERT_EQ(stats.size(), 4u);
    EXPECT_EQ(stats[2].level, "1");  // by level, then by policy
    EXPECT_EQ(stats[1].policy, "hint");
    for (const sim::PolicyStats& s : stats) {
        EXPECT_EQ(s.stars[0] + s.stars[1] + s.stars[2] + s.stars[3], 4);
        EXPECT_GE(s.stars[0], s.runs - s.wins);
        EXPECT_LE(s.passLow, s.passRate);
        EXPECT_GE(s.passHigh, s.passRate);
    }
    ASSERT_TRUE(sim::writeReportFiles(o, stats, &error)) << error;

    const auto read = [&](const char* name) {
        std::ifstream in(fs::path(o.out) / name);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    rapidjson::Document json;
    json.Parse(read("report.json").c_str());
    ASSERT_TRUE(json.IsObject());
    ASSERT_EQ(json["results"].Size(), 4u);
    EXPECT_EQ(json["results"][3]["policy"].GetString(), std::string("hint"));
    EXPECT_EQ(json["results"][3]["wins"].GetInt(), stats[3].wins);

    const std::string csv = read("report.csv");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5);
    EXPECT_EQ(csv.rfind("level,policy,runs,wins,passRate", 0), 0u);

    const std::string html = read("report.html");
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_NE(html.find("Difficulty curve"), std::string::npos);
    // Self-contained: no script, no style sheet or picture from elsewhere.
    for (const char* outside : {"<script", "src=", "<link", "url("})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
}

// The cluster driver's merged lines: summed up as the games a local run plays, and
// refused when a game is missing or there twice.
TEST(SimReport, GamesPlayedElsewhereAreSummedUpOrRefused) {
    namespace fs = std::filesystem;
    const std::string file = (fs::path(testing::TempDir()) / "glimmerby-games.jsonl").string();
    const auto write = [&](const std::vector<int>& runs) {
        std::ofstream out(file, std::ios::trunc);
        for (int run : runs) {
            sim::GameResult g = game(run, run % 2 == 0, 100 * run, run % 2 == 0 ? 1 : 0, 5, run % 2);
            std::string line = sim::gameLine(g);
            line.insert(1, "\"level\":\"1\",\"policy\":\"hint\",");
            out << line << '\n';
        }
    };
    sim::ReportOptions o;
    o.common.assets = std::string(GLIMMERBY_SOURCE_DIR) + "/assets";
    o.inputs = {"1"};
    o.policies = {"hint"};
    o.runs = 3;
    o.gamesFile = file;
    write({2, 0, 1});
    std::vector<sim::PolicyStats> stats;
    std::string error;
    ASSERT_TRUE(sim::runReport(o, "", &stats, &error, nullptr)) << error;
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].wins, 2);
    EXPECT_EQ(stats[0].stars[0], 1);
    EXPECT_EQ(stats[0].goalsLeftLost, std::vector<int>{1});
    write({0, 1, 1});
    stats.clear();
    EXPECT_FALSE(sim::runReport(o, "", &stats, &error, nullptr));
    EXPECT_NE(error.find("game 2 of 1 (hint) is missing or there twice"), std::string::npos) << error;
    write({0, 1});
    EXPECT_FALSE(sim::runReport(o, "", &stats, &error, nullptr));
    EXPECT_NE(error.find("2 games of 1 (hint), expected 3"), std::string::npos) << error;
}

TEST(SimReport, InputsThatAreNoLevelsAreRefused) {
    std::vector<std::string> levels;
    std::string error;
    EXPECT_FALSE(sim::expandReportInputs({"/no/such/levels.txt"}, "", &levels, &error));
    EXPECT_NE(error.find("/no/such/levels.txt"), std::string::npos) << error;
    EXPECT_FALSE(
        sim::expandReportInputs({"9999"}, std::string(GLIMMERBY_SOURCE_DIR) + "/assets", &levels, &error));
    EXPECT_NE(error.find("no level 9999"), std::string::npos) << error;
    levels.clear();
    ASSERT_TRUE(sim::expandReportInputs(
        {std::string(GLIMMERBY_SOURCE_DIR) + "/assets/match_data/level/levels.txt"}, "", &levels, &error))
        << error;
    ASSERT_GE(levels.size(), 5u);
    EXPECT_NE(levels[1].find("2.txt"), std::string::npos);
}

}  // namespace
