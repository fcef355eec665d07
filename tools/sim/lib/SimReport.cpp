/*
 * Turns the results of simulated games into per-level statistics and writes them as JSON, CSV and
 * a single HTML page with inline SVG charts. The inputs are first expanded to a flat list of level
 * strings; each level is then paired with each policy, and the games of a pair, played now or read
 * from a file, are reduced to one PolicyStats. The writers work from that vector and the options
 * alone, so all three formats describe the same run. The level string is the key all the way
 * through: it selects the level to play, matches the lines of a games file and groups the rows of
 * the page. The order of the vector matters too, because policies get their chart colours by
 * position.
 */
#include "SimReport.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "SimJson.h"
#include "level/LevelChecker.h"

namespace sim {

namespace {

namespace fs = std::filesystem;

// The check for a regular file comes first, so a folder or a missing path is turned down before
// the stream is opened, and the error code overload keeps file system errors from throwing. An
// empty file is a success with an empty text.
bool readText(const fs::path& path, std::string* out) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    *out = std::move(ss).str();
    // The copy goes through the stream's buffer, which leaves the flags of `in` as opening set
    // them; a file that could not be opened therefore ends here as false.
    return static_cast<bool>(in) || in.eof();
}

// Accepts one to six decimal digits, with no sign or blank. The string itself is later used as a
// file name, so "007" passes here but asks for 007.txt, not 7.txt.
bool isNumber(const std::string& s) {
    return !s.empty() && s.size() <= 6 && s.find_first_not_of("0123456789") == std::string::npos;
}

// The value at `percent` of sorted values (nearest rank).
int percentile(const std::vector<int>& sorted, int percent) {
    // Without this the clamp below would get an upper bound of 0 under its lower bound of 1, and
    // there would be no element to return.
    if (sorted.empty()) return 0;
    // Ranks count from 1. For 10 values and 25 percent, 2.5 is rounded up to rank 3, which is
    // sorted[2]; the result is thus a value that occurred, not an interpolation. The clamp keeps a
    // percent of 0 from giving rank 0 and an index that wraps around.
    const size_t rank = static_cast<size_t>(std::ceil(percent / 100.0 * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// Wilson's score interval at 95 %: sound at pass rates of 0 and 1, where the
// normal approximation gives an interval of nothing.
void wilson(int wins, int runs, double* low, double* high) {
    // The formulas divide by the number of runs, so no runs gives the interval 0 to 0.
    if (runs <= 0) {
        *low = *high = 0.0;
        return;
    }
    // The two-sided 95 % quantile of the standard normal distribution.
    constexpr double z = 1.959963984540054;
    const double n = runs, p = wins / n;
    // The centre is pulled from the measured rate towards one half, more strongly the fewer the
    // runs. With 0 wins in 10 runs, centre and half are both about 0.139, so the interval is 0 to
    // about 0.277. The clamps below catch rounding that would leave the range 0 to 1.
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    *low = std::max(0.0, centre - half);
    *high = std::min(1.0, centre + half);
}

// Works in one pass over the input, so the ampersand of an inserted entity is not escaped again.
// An apostrophe is left alone: use the result as element text, not inside the single-quoted
// attributes the SVG code writes.
std::string escapeHtml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Quotes a field only when it holds a comma, a quote or a line feed, and doubles the quotes inside
// it: a"b becomes "a""b".
std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The format must hold exactly one conversion, and it must take a double. Text beyond 63
// characters is cut off by snprintf rather than overrunning the buffer.
std::string fmt(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Indexed by a policy's position, not its name. A fifth policy gets the first colour again; the 4
// in colourOf has to follow the length of this array.
const char* const kPolicyColours[] = {"#c0504d", "#4f81bd", "#9bbb59", "#8064a2"};

const char* colourOf(size_t index) { return kPolicyColours[index % 4]; }

// Bars of counts over integer bins, one series a policy, side by side.
std::string barChart(const std::string& title, const std::string& xLabel,
                     const std::vector<std::vector<int>>& series, int firstBin) {
    // The series may differ in length, since each ends at its own highest value; the longest one
    // sets the number of bins. The top starts at 1 so that charts without a single count do not
    // divide by zero.
    size_t bins = 0;
    int top = 1;
    for (const auto& s : series) {
        bins = std::max(bins, s.size());
        for (int v : s) top = std::max(top, v);
    }
    // With no data the axes are still drawn, and one bin keeps the division for the bin width
    // finite.
    if (bins == 0) bins = 1;
    const double width = 420, height = 150, left = 40, bottom = 24, topPad = 18;
    const double plotW = width - left - 8, plotH = height - bottom - topPad;
    const double binW = plotW / static_cast<double>(bins);
    // The series share a bin's width. The plot is 372 wide, so 31 bins of two series give bins of
    // 12 and bars of 6; bin 3 of the second series starts at 40 + 36 + 6 = 82.
    const double barW = binW / static_cast<double>(std::max<size_t>(1, series.size()));
    std::ostringstream svg;
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='" << height
        << "' role='img'><title>" << escapeHtml(title) << "</title>";
    svg << "<text x='" << left << "' y='12' font-size='11'>" << escapeHtml(title) << "</text>";
    svg << "<line x1='" << left << "' y1='" << height - bottom << "' x2='" << width - 8 << "' y2='"
        << height - bottom << "' stroke='#888'/>";
    svg << "<text x='4' y='" << topPad + 8 << "' font-size='9'>" << top << "</text>";
    svg << "<text x='4' y='" << height - bottom << "' font-size='9'>0</text>";
    for (size_t s = 0; s < series.size(); ++s) {
        for (size_t b = 0; b < series[s].size(); ++b) {
            if (series[s][b] == 0) continue;
            // SVG's y axis points down, so a bar starts at the base line minus its height. The
            // plot is 108 high: a count of 5 under a top of 10 gives a height of 54 and a y of 126
            // - 54 = 72.
            const double h = plotH * series[s][b] / top;
            svg << "<rect x='"
                << fmt("%.1f", left + binW * static_cast<double>(b) + barW * static_cast<double>(s))
                << "' y='" << fmt("%.1f", height - bottom - h) << "' width='"
                << fmt("%.1f", std::max(1.0, barW - 0.5)) << "' height='" << fmt("%.1f", h) << "' fill='"
                << colourOf(s) << "'><title>" << firstBin + static_cast<int>(b) << ": " << series[s][b]
                << "</title></rect>";
        }
    }
    // Labels every bins / 8 bins, rounded down, so that they do not run into each other: 31 bins
    // give a step of 3 and 11 labels, and there are at most 15.
    const size_t step = std::max<size_t>(1, bins / 8);
    for (size_t b = 0; b < bins; b += step)
        svg << "<text x='" << fmt("%.1f", left + binW * (static_cast<double>(b) + 0.5)) << "' y='"
            << height - bottom + 12 << "' font-size='9' text-anchor='middle'>"
            << firstBin + static_cast<int>(b) << "</text>";
    svg << "<text x='" << width - 8 << "' y='" << height - 2 << "' font-size='9' text-anchor='end'>"
        << escapeHtml(xLabel) << "</text></svg>";
    return svg.str();
}

// The pass rate of each level with its interval, a line a policy.
std::string difficultyCurve(const std::vector<std::string>& levels, const std::vector<std::string>& policies,
                            const std::vector<PolicyStats>& stats) {
    const double width = 900, height = 260, left = 44, bottom = 30, topPad = 14;
    const double plotW = width - left - 12, plotH = height - bottom - topPad;
    // One level has no distance to a neighbour and would divide by zero here; x() then puts the
    // single point in the middle of the plot.
    const double stepX = levels.size() > 1 ? plotW / static_cast<double>(levels.size() - 1) : 0;
    const auto x = [&](size_t i) {
        return left + (levels.size() > 1 ? stepX * static_cast<double>(i) : plotW / 2);
    };
    // Flips the rate so that 1 lies at the top: rate 1 is y 14, rate 0.25 is 176 and rate 0 is
    // 230.
    const auto y = [&](double rate) { return topPad + plotH * (1.0 - rate); };
    std::ostringstream svg;
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='" << height
        << "' role='img'><title>Pass rate by level</title>";
    for (int g = 0; g <= 4; ++g) {
        const double rate = g / 4.0;
        svg << "<line x1='" << left << "' y1='" << y(rate) << "' x2='" << width - 12 << "' y2='" << y(rate)
            << "' stroke='#ddd'/><text x='4' y='" << y(rate) + 3 << "' font-size='10'>" << g * 25
            << " %</text>";
    }
    for (size_t p = 0; p < policies.size(); ++p) {
        std::ostringstream line;
        // Goes by the order of the levels, not of the stats, because the polyline joins its points
        // in the order they are written. A level without stats for this policy adds no point, and
        // the line runs straight on to the next one.
        for (size_t i = 0; i < levels.size(); ++i) {
            for (const PolicyStats& s : stats) {
                if (s.level != levels[i] || s.policy != policies[p]) continue;
                // Collects the line's points while the markers go straight to the SVG; the test
                // for an empty stream keeps a blank from leading the list.
                line << (line.tellp() > 0 ? " " : "") << fmt("%.1f", x(i)) << ','
                     << fmt("%.1f", y(s.passRate));
                // The upright bar spans the confidence interval, so its length shows how far a
                // level's pass rate can be relied on.
                svg << "<line x1='" << fmt("%.1f", x(i)) << "' y1='" << fmt("%.1f", y(s.passLow)) << "' x2='"
                    << fmt("%.1f", x(i)) << "' y2='" << fmt("%.1f", y(s.passHigh)) << "' stroke='"
                    << colourOf(p) << "' stroke-opacity='0.5' stroke-width='3'/>";
                svg << "<circle cx='" << fmt("%.1f", x(i)) << "' cy='" << fmt("%.1f", y(s.passRate))
                    << "' r='3' fill='" << colourOf(p) << "'><title>" << escapeHtml(s.level) << ", "
                    << s.policy << ": " << fmt("%.3f", s.passRate) << "</title></circle>";
            }
        }
        svg << "<polyline fill='none' stroke='" << colourOf(p) << "' stroke-width='1.5' points='"
            << line.str() << "'/>";
        svg << "<text x='" << left + 10 + 90 * static_cast<double>(p) << "' y='" << height - 4
            << "' font-size='11' fill='" << colourOf(p) << "'>&#9632; " << escapeHtml(policies[p])
            << "</text>";
    }
    // Keeps the level names apart on long catalogues: 100 levels give a step of 3 and 34 labels.
    // The stem makes "12" and "some/folder/12.txt" read the same.
    const size_t labelStep = std::max<size_t>(1, levels.size() / 30);
    for (size_t i = 0; i < levels.size(); i += labelStep)
        svg << "<text x='" << fmt("%.1f", x(i)) << "' y='" << height - bottom + 12
            << "' font-size='9' text-anchor='middle'>" << escapeHtml(fs::path(levels[i]).stem().string())
            << "</text>";
    svg << "</svg>";
    return svg.str();
}

// Keeps the order of first appearance instead of sorting. For the policies this order decides the
// colours, so sorting here would change them.
std::vector<std::string> distinct(const std::vector<PolicyStats>& stats, bool levels) {
    std::vector<std::string> out;
    for (const PolicyStats& s : stats) {
        const std::string& v = levels ? s.level : s.policy;
        if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    }
    return out;
}

}  // namespace

// Appends to *levels and keeps the order and any duplicates of the inputs. On failure the levels
// found before the bad input stay in the vector, so callers must go by the return value.
bool expandReportInputs(const std::vector<std::string>& inputs, const std::string& assets,
                        std::vector<std::string>* levels, std::string* error) {
    for (const std::string& input : inputs) {
        std::error_code ec;
        const fs::path path(input);
        // The order of the cases matters. A catalogue is a regular file too and must be recognised
        // before the plain level file, and an existing file named "12" wins over level 12 of the
        // shipped catalogue.
        if (path.filename() == "levels.txt" && fs::is_regular_file(path, ec)) {
            std::string text;
            LevelReport report(input);
            // An unreadable catalogue counts as 0 levels and so takes the same error path as one
            // the checker turns down.
            const int count = readText(path, &text) ? LevelChecker::checkCatalogue(text, report) : 0;
            if (count <= 0) {
                *error = input + ": not a catalogue of levels" +
                         (report.hasErrors() ? " (" + report.firstError() + ")" : "");
                return false;
            }
            // Level n of a catalogue is the file n.txt in the catalogue's own folder, counted from
            // 1.
            for (int n = 1; n <= count; ++n)
                levels->push_back((path.parent_path() / (std::to_string(n) + ".txt")).string());
        } else if (fs::is_regular_file(path, ec)) {
            levels->push_back(input);
        } else if (isNumber(input)) {
            const fs::path root = assetRoot(assets);
            // Looks for the file now, so that a wrong number is reported before any game is
            // played. What goes into the list is the number itself, not this path.
            if (!fs::is_regular_file(root / "match_data/level" / (input + ".txt"), ec)) {
                *error = "there is no level " + input + " in the catalogue of " + root.string();
                return false;
            }
            levels->push_back(input);
        } else {
            *error = input + ": no such level file or catalogue";
            return false;
        }
    }
    return true;
}

// Reads the totals from the summary and derives the rest from its single games, so the summary's
// runs, wins and pass rate must already be filled in.
PolicyStats statsOf(const std::string& level, const std::string& policy, const BotSummary& summary,
                    int jobs) {
    PolicyStats s;
    s.level = level;
    s.policy = policy;
    s.runs = summary.runs;
    s.wins = summary.wins;
    s.passRate = summary.passRate;
    wilson(s.wins, s.runs, &s.passLow, &s.passHigh);
    s.meanMovesUsed = summary.meanMovesUsed;
    for (int i = 0; i < 4; ++i) s.stars[i] = summary.stars[i];
    std::vector<int> scores, winScores;
    long long goalsLeft = 0;
    int threeStarWins = 0;
    for (const GameResult& g : summary.games) {
        // The histogram is indexed by the number of moves and grows on demand: a game of 12 moves
        // makes it at least 13 long and adds one at index 12. The lower bound of 0 keeps a
        // negative count from becoming a huge index.
        const size_t moves = static_cast<size_t>(std::max(0, g.movesUsed));
        if (s.movesUsedCounts.size() <= moves) s.movesUsedCounts.resize(moves + 1, 0);
        ++s.movesUsedCounts[moves];
        scores.push_back(g.score);
        if (g.won) {
            winScores.push_back(g.score);
            threeStarWins += g.stars == 3 ? 1 : 0;
        } else {
            // One entry for each lost game; won games are left out, so this list and its mean
            // describe losses alone.
            s.goalsLeftLost.push_back(g.goalsLeft);
            goalsLeft += g.goalsLeft;
        }
        // Each game overwrites the values of the one before, so those of the last game stand; this
        // relies on all games having been played on the same level.
        for (int i = 0; i < 3; ++i) s.starScores[i] = g.starScores[i];
    }
    // percentile() takes its input as sorted and does not check it, so the sorting has to come
    // before the calls below.
    std::sort(scores.begin(), scores.end());
    std::sort(winScores.begin(), winScores.end());
    std::sort(s.goalsLeftLost.begin(), s.goalsLeftLost.end());
    const int percents[5] = {10, 25, 50, 75, 90};
    for (int i = 0; i < 5; ++i) s.scorePercentiles[i] = percentile(scores, percents[i]);
    // Suggestions come from winning scores alone. Without a win they keep their initial values,
    // and the HTML page tests the wins before it prints them.
    if (!winScores.empty()) {
        for (int i = 0; i < 3; ++i)
            s.suggestedScores[i] = percentile(winScores, kSuggestedStarPercentiles[i]);
        // Star scores must rise strictly for the level to load.
        s.suggestedScores[1] = std::max(s.suggestedScores[1], s.suggestedScores[0] + 1);
        // Has to follow the line above, since it builds on the second score as already raised. If
        // every win scored 500, the suggestions become 500, 501 and 502.
        s.suggestedScores[2] = std::max(s.suggestedScores[2], s.suggestedScores[1] + 1);
        s.winsWithThreeStars = static_cast<double>(threeStarWins) / static_cast<double>(winScores.size());
    }
    const int lost = s.runs - s.wins;
    s.meanGoalsLeftLost = lost > 0 ? static_cast<double>(goalsLeft) / lost : 0.0;
    s.wallSeconds = summary.wallSeconds;
    // Workers beyond the number of games would have nothing to play, so 8 jobs for 3 runs count as
    // 3 processes. 100 games in 10 seconds on 4 jobs are 2.5 games a second per process. The lower
    // bound of 1 keeps zero runs from dividing by zero.
    const int processes = std::max(1, std::min(jobs, s.runs));
    s.gamesPerSecond = summary.wallSeconds > 0 ? s.runs / summary.wallSeconds / processes : 0.0;
    return s;
}

namespace {

// The games of --games, by (level, policy); false with the line at fault.
bool readGames(const std::string& path, std::map<std::pair<std::string, std::string>, BotSummary>* out,
               std::string* error) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so the number in an error message is the line's
        // real position in the file.
        ++number;
        if (line.empty()) continue;
        const std::string at = path + ":" + std::to_string(number) + ": ";
        rapidjson::Document d;
        d.Parse(line.c_str());
        // The order of these tests matters: RapidJSON's member access needs an object, and
        // GetString below needs a string. Only the two keys are read here; parseGameLine reads the
        // rest from the same text.
        if (d.HasParseError() || !d.IsObject() || !d.HasMember("level") || !d["level"].IsString() ||
            !d.HasMember("policy") || !d["policy"].IsString()) {
            *error = at + "expected a game with its \"level\" and \"policy\"";
            return false;
        }
        GameResult g;
        std::string why;
        if (!parseGameLine(line, &g, &why)) {
            *error = at + why;
            return false;
        }
        (*out)[{d["level"].GetString(), d["policy"].GetString()}].games.push_back(g);
    }
    // Reaching the end of the file also stops the loop and sets the fail bit, so only the bad bit
    // tells a read error from a normal end.
    if (in.bad()) {
        *error = path + ": cannot be read";
        return false;
    }
    return true;
}

}  // namespace

// Appends one PolicyStats a pair, levels in the outer loop and policies in the inner one; the
// page's colours rely on that order. After a failure *out may already hold the pairs finished
// before it.
bool runReport(const ReportOptions& options, const std::string& self, std::vector<PolicyStats>* out,
               std::string* error, const std::function<void(int, int)>& progress) {
    std::vector<std::string> levels;
    if (!expandReportInputs(options.inputs, options.common.assets, &levels, error)) return false;
    // With a games file nothing is played and progress is never called. The level strings in the
    // file must equal the expanded ones character for character.
    if (!options.gamesFile.empty()) {
        std::map<std::pair<std::string, std::string>, BotSummary> played;
        if (!readGames(options.gamesFile, &played, error)) return false;
        for (const std::string& level : levels) {
            for (const std::string& policy : options.policies) {
                // A pair without games gets an empty summary from operator[], which then fails the
                // count check below unless no runs were asked for. Games of pairs that were not
                // asked for stay in the map unused.
                BotSummary& summary = played[{level, policy}];
                summarise(&summary);
                if (summary.runs != options.runs) {
                    *error = options.gamesFile + ": " + std::to_string(summary.runs) + " games of " + level +
                             " (" + policy + "), expected " + std::to_string(options.runs);
                    return false;
                }
                // The count alone would accept a duplicate that hides a gap. With three games
                // expected, runs 0, 1, 1 pass the count but fail here at index 2, where run 2
                // should be.
                for (int i = 0; i < summary.runs; ++i)
                    if (summary.games[static_cast<size_t>(i)].run != i) {
                        *error = options.gamesFile + ": game " + std::to_string(i) + " of " + level + " (" +
                                 policy + ") is missing or there twice";
                        return false;
                    }
                out->push_back(statsOf(level, policy, summary, options.jobs));
            }
        }
        return true;
    }
    const int total = static_cast<int>(levels.size() * options.policies.size()) * options.runs;
    int done = 0;
    for (const std::string& level : levels) {
        for (const std::string& policy : options.policies) {
            BotOptions bot;
            // Each pair starts from the shared options, seed included, so all policies meet the
            // same seeds; only the level is replaced.
            bot.common = options.common;
            bot.common.level = level;
            bot.runs = options.runs;
            bot.jobs = options.jobs;
            if (!policyOf(policy, &bot.policy)) {
                *error = "unknown policy " + policy;
                return false;
            }
            BotSummary summary;
            // runBot counts from the start of its own pair, so the games of earlier pairs are
            // added and its own total is dropped in favour of the overall one. An empty callback
            // is allowed.
            const auto each = [&](int finished, int) {
                if (progress) progress(done + finished, total);
            };
            if (!runBot(bot, self, &summary, error, each)) {
                *error = level + " (" + policy + "): " + *error;
                return false;
            }
            // Raised only after the pair has finished; doing it before runBot would count these
            // games twice in the progress.
            done += options.runs;
            out->push_back(statsOf(level, policy, summary, options.jobs));
        }
    }
    return true;
}

void writeReportJson(const ReportOptions& options, const std::vector<PolicyStats>& stats, std::ostream& out) {
    rapidjson::StringBuffer buf;
    JsonWriter w(buf);
    // RapidJSON cuts the digits off instead of rounding, so 2/3 is written as 0.6666 here and as
    // 0.6667 in the CSV file.
    w.SetMaxDecimalPlaces(4);
    // Takes pointer and length to serve both fixed arrays and vectors. A length of 0 writes an
    // empty array without touching the pointer, so an empty vector is fine.
    const auto ints = [&w](const int* v, int n) {
        w.StartArray();
        for (int i = 0; i < n; ++i) w.Int(v[i]);
        w.EndArray();
    };
    w.StartObject();
    w.Key("runs");
    w.Int(options.runs);
    w.Key("seed");
    w.Uint(options.common.seed);
    w.Key("suggestedStarPercentiles");
    ints(kSuggestedStarPercentiles, 3);
    w.Key("results");
    w.StartArray();
    for (const PolicyStats& s : stats) {
        w.StartObject();
        w.Key("level");
        w.String(s.level.c_str());
        w.Key("policy");
        w.String(s.policy.c_str());
        w.Key("runs");
        w.Int(s.runs);
        w.Key("wins");
        w.Int(s.wins);
        w.Key("passRate");
        w.Double(s.passRate);
        w.Key("passRate95");
        w.StartArray();
        w.Double(s.passLow);
        w.Double(s.passHigh);
        w.EndArray();
        w.Key("meanMovesUsed");
        w.Double(s.meanMovesUsed);
        w.Key("movesUsedCounts");
        // The position in this array is the number of moves, the value the number of games that
        // used that many.
        ints(s.movesUsedCounts.data(), static_cast<int>(s.movesUsedCounts.size()));
        w.Key("meanGoalsLeftLost");
        w.Double(s.meanGoalsLeftLost);
        w.Key("goalsLeftLost");
        ints(s.goalsLeftLost.data(), static_cast<int>(s.goalsLeftLost.size()));
        w.Key("scorePercentiles");
        w.StartObject();
        // These names pair up by index with the percents in statsOf; a change to one list needs
        // the same change in the other.
        const char* names[5] = {"p10", "p25", "p50", "p75", "p90"};
        for (int i = 0; i < 5; ++i) {
            w.Key(names[i]);
            w.Int(s.scorePercentiles[i]);
        }
        w.EndObject();
        w.Key("stars");
        // Indexed by the number of stars from 0 to 3, hence four entries, while the star score
        // arrays around it have three.
        ints(s.stars, 4);
        w.Key("starScores");
        ints(s.starScores, 3);
        w.Key("suggestedStarScores");
        ints(s.suggestedScores, 3);
        w.Key("winsWithThreeStars");
        w.Double(s.winsWithThreeStars);
        w.Key("wallSeconds");
        w.Double(s.wallSeconds);
        w.Key("gamesPerSecondPerProcess");
        w.Double(s.gamesPerSecond);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    out << buf.GetString() << '\n';
}

// The header and the rows are written separately and must stay in step: nine leading columns, then
// 5 percentiles, 4 star counts, 3 star scores, 3 suggestions and 2 closing columns, 26 in all.
void writeReportCsv(const std::vector<PolicyStats>& stats, std::ostream& out) {
    out << "level,policy,runs,wins,passRate,passLow95,passHigh95,meanMovesUsed,meanGoalsLeftLost,"
           "scoreP10,scoreP25,scoreP50,scoreP75,scoreP90,stars0,stars1,stars2,stars3,"
           "starScore1,starScore2,starScore3,suggested1,suggested2,suggested3,winsWithThreeStars,"
           "gamesPerSecondPerProcess\n";
    for (const PolicyStats& s : stats) {
        out << csvField(s.level) << ',' << s.policy << ',' << s.runs << ',' << s.wins << ','
            << fmt("%.4f", s.passRate) << ',' << fmt("%.4f", s.passLow) << ',' << fmt("%.4f", s.passHigh)
            << ',' << fmt("%.2f", s.meanMovesUsed) << ',' << fmt("%.2f", s.meanGoalsLeftLost);
        // These loops write as many columns as the arrays have elements, so resizing an array in
        // PolicyStats shifts the columns after it away from the header.
        for (int p : s.scorePercentiles) out << ',' << p;
        for (int c : s.stars) out << ',' << c;
        for (int v : s.starScores) out << ',' << v;
        for (int v : s.suggestedScores) out << ',' << v;
        out << ',' << fmt("%.4f", s.winsWithThreeStars) << ',' << fmt("%.1f", s.gamesPerSecond) << '\n';
    }
}

// Style and charts are written inline, so the page can be opened or passed on as one file.
void writeReportHtml(const ReportOptions& options, const std::vector<PolicyStats>& stats, std::ostream& out) {
    const std::vector<std::string> levels = distinct(stats, true);
    const std::vector<std::string> policies = distinct(stats, false);
    out << "<!DOCTYPE html>\n<html lang='en'><head><meta charset='utf-8'><title>Glimmerby level "
           "report</title>"
           "<style>body{font:14px "
           "sans-serif;margin:24px;color:#222}table{border-collapse:collapse;margin:8px 0}"
           "td,th{border:1px solid #ccc;padding:3px "
           "7px;text-align:right;white-space:nowrap}th{background:#f3f3f3}"
           "td:first-child,th:first-child{text-align:left}section{margin:18px 0;border-top:2px solid #ddd}"
           ".charts{display:flex;flex-wrap:wrap;gap:12px}.warn{color:#a33}</style></head><body>\n";
    out << "<h1>Level report</h1>\n<p>" << levels.size() << " level(s), " << options.runs
        << " games per level and policy, first seed " << options.common.seed
        << " (game i: seed + i). Policies: ";
    // Also serves as the legend: it uses the same vector and index as the difficulty curve, so the
    // colours agree.
    for (size_t p = 0; p < policies.size(); ++p)
        out << (p ? ", " : "") << "<b style='color:" << colourOf(p) << "'>" << escapeHtml(policies[p])
            << "</b>";
    out << ".</p>\n<p>The pass rate's interval is Wilson's 95 % score interval. A lost game has no star. "
           "Suggested star scores are the "
        << kSuggestedStarPercentiles[0] << "th, " << kSuggestedStarPercentiles[1] << "th and "
        << kSuggestedStarPercentiles[2]
        << "th percentiles of the winning games' scores (nearly every win earns one star, half earn two, "
           "about one in seven earns three), raised where needed to rise strictly.</p>\n";
    out << "<h2>Difficulty curve</h2>\n" << difficultyCurve(levels, policies, stats) << "\n";
    out << "<h2>Summary</h2>\n<table><tr><th>level</th><th>policy</th><th>pass rate</th><th>95 %</th>"
           "<th>moves used</th><th>goals left (lost)</th><th>stars 0/1/2/3</th><th>star scores</th>"
           "<th>suggested</th><th>games/s/process</th></tr>\n";
    for (const PolicyStats& s : stats) {
        out << "<tr><td>" << escapeHtml(s.level) << "</td><td>" << escapeHtml(s.policy) << "</td><td>"
            << fmt("%.3f", s.passRate) << "</td><td>" << fmt("%.3f", s.passLow) << "&ndash;"
            << fmt("%.3f", s.passHigh) << "</td><td>" << fmt("%.1f", s.meanMovesUsed) << "</td><td>"
            << fmt("%.1f", s.meanGoalsLeftLost) << "</td><td>" << s.stars[0] << '/' << s.stars[1] << '/'
            << s.stars[2] << '/' << s.stars[3] << "</td><td>" << s.starScores[0] << ", " << s.starScores[1]
            << ", " << s.starScores[2] << "</td><td>";
        if (s.wins > 0)
            out << s.suggestedScores[0] << ", " << s.suggestedScores[1] << ", " << s.suggestedScores[2];
        else
            out << "no win";
        out << "</td><td>" << fmt("%.1f", s.gamesPerSecond) << "</td></tr>\n";
    }
    out << "</table>\n";
    for (const std::string& level : levels) {
        out << "<section><h2>Level " << escapeHtml(level)
            << "</h2>\n<table><tr><th>policy</th>"
               "<th>score p10</th><th>p25</th><th>p50</th><th>p75</th><th>p90</th><th>wins with 3 "
               "stars</th></tr>\n";
        std::vector<std::vector<int>> moves, goals;
        int maxGoals = 0;
        // A pass of its own over all policies of the level, because the highest value must be
        // known before binning; the policies then share one bin width and can be compared side by
        // side.
        for (const PolicyStats& s : stats)
            if (s.level == level)
                for (int g : s.goalsLeftLost) maxGoals = std::max(maxGoals, g);
        for (const PolicyStats& s : stats) {
            if (s.level != level) continue;
            out << "<tr><td>" << escapeHtml(s.policy) << "</td>";
            for (int p : s.scorePercentiles) out << "<td>" << p << "</td>";
            // Marks a level whose three-star score hardly separates the wins: at least 90 % of
            // them reach it. Without a win there is nothing to judge and no mark.
            out << "<td" << (s.wins > 0 && s.winsWithThreeStars >= 0.9 ? " class='warn'" : "") << ">"
                << fmt("%.0f %%", 100 * s.winsWithThreeStars) << "</td></tr>\n";
            // barChart colours the series by position within this level, so the colours match the
            // legend as long as every level lists its policies in the same order.
            moves.push_back(s.movesUsedCounts);
            // Goals left in lost games, in up to 20 bins of equal width.
            const int binWidth = std::max(1, (maxGoals + 20) / 20);
            // The width is always more than a twentieth of the maximum, so the last index stays
            // below 20. A maximum of 45 gives a width of 65 / 20 = 3 and 16 bins, and 7 units left
            // fall into bin 2. A maximum of 0 gives one bin of width 1.
            std::vector<int> bins(static_cast<size_t>(maxGoals / binWidth + 1), 0);
            for (int g : s.goalsLeftLost) ++bins[static_cast<size_t>(g / binWidth)];
            goals.push_back(bins);
        }
        out << "</table>\n<div class='charts'>" << barChart("Moves used (games)", "moves", moves, 0)
            << barChart("Goal units left in lost games (games)", "units left", goals, 0)
            << "</div></section>\n";
    }
    out << "</body></html>\n";
}

bool writeReportFiles(const ReportOptions& options, const std::vector<PolicyStats>& stats,
                      std::string* error) {
    std::error_code ec;
    // A folder that already exists is not an error, so a report can be written again to the same
    // place; files of the same names are then replaced.
    fs::create_directories(options.out, ec);
    if (ec) {
        *error = options.out + ": cannot make the report's folder: " + ec.message();
        return false;
    }
    const auto write = [&](const char* name, const std::function<void(std::ostream&)>& body) {
        const fs::path path = fs::path(options.out) / name;
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (file) body(file);
        // The explicit flush brings out errors, such as a full disk, that would otherwise surface
        // only in the destructor, where they are lost.
        if (!file || !file.flush()) {
            *error = path.string() + ": cannot write the report";
            return false;
        }
        return true;
    };
    // Stops at the first file that fails, so *error names that one; files written before it stay
    // in the folder.
    return write("report.json", [&](std::ostream& o) { writeReportJson(options, stats, o); }) &&
           write("report.csv", [&](std::ostream& o) { writeReportCsv(stats, o); }) &&
           write("report.html", [&](std::ostream& o) { writeReportHtml(options, stats, o); });
}

}  // namespace sim
