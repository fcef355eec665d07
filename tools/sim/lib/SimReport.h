// The designer's report: plays every level asked for with every policy asked for
// (through the bot, so each game is seeded as the bot seeds it) and writes what a
// level designer needs to judge and tune them into one folder: report.json,
// report.csv (one row a level and policy) and report.html, a self-contained page
// (charts drawn here as inline SVG, nothing fetched) with, per level, the pass rate
// and its 95 % interval, the moves used, the goals left in lost games, score
// percentiles, the stars, suggested star scores and the difficulty curve over the
// catalogue.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "SimBot.h"
#include "SimOptions.h"

namespace sim {

// The figures of one level played with one policy.
struct PolicyStats {
    std::string level;   // as given: a number of the shipped catalogue or a path
    std::string policy;  // "random", "hint"
    int runs = 0;
    int wins = 0;
    double passRate = 0.0;
    double passLow = 0.0, passHigh = 0.0;  // Wilson score interval, 95 %
    double meanMovesUsed = 0.0;
    std::vector<int> movesUsedCounts;           // index: moves used, value: games
    double meanGoalsLeftLost = 0.0;             // over lost games; 0 when none was lost
    std::vector<int> goalsLeftLost;             // the units left in each lost game, ascending
    int scorePercentiles[5] = {0, 0, 0, 0, 0};  // 10, 25, 50, 75, 90 of every game
    int stars[4] = {0, 0, 0, 0};                // a lost game counts 0
    int starScores[3] = {0, 0, 0};              // the level's own
    int suggestedScores[3] = {0, 0, 0};         // from the winning games; 0 when none won
    double winsWithThreeStars = 0.0;            // share of the winning games, with the level's scores
    double wallSeconds = 0.0;
    double gamesPerSecond = 0.0;  // per process
};

// The percentiles of the winning games' scores that the suggested star scores
// take: one star at the 5th (nearly every win earns a star), two at the 50th,
// three at the 85th (about one win in seven earns all three).
inline constexpr int kSuggestedStarPercentiles[3] = {5, 50, 85};

// The levels a report input stands for: a catalogue ("levels.txt") stands for each
// level it lists, as the files beside it; a level number or a level file for
// itself. False with the reason when an input is neither.
[[nodiscard]] bool expandReportInputs(const std::vector<std::string>& inputs, const std::string& assets,
                                      std::vector<std::string>* levels, std::string* error);

// The figures of one summary (the games sorted by run).
PolicyStats statsOf(const std::string& level, const std::string& policy, const BotSummary& summary, int jobs);

// `progress` (may be null) hears of every finished game of the whole report.
[[nodiscard]] bool runReport(const ReportOptions& options, const std::string& self,
                             std::vector<PolicyStats>* out, std::string* error,
                             const std::function<void(int done, int total)>& progress);

void writeReportJson(const ReportOptions& options, const std::vector<PolicyStats>& stats, std::ostream& out);
void writeReportCsv(const std::vector<PolicyStats>& stats, std::ostream& out);
void writeReportHtml(const ReportOptions& options, const std::vector<PolicyStats>& stats, std::ostream& out);

// Writes the three files into options.out (made when missing).
[[nodiscard]] bool writeReportFiles(const ReportOptions& options, const std::vector<PolicyStats>& stats,
                                    std::string* error);

}  // namespace sim
