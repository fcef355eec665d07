// glimmerby-levelcheck FILE... | DIR
//
// Checks level files ("N.txt") and catalogues ("levels.txt") against the level
// format and the sense checks a designer needs. A directory is checked as a level
// folder: its catalogue, every level it lists, and any other numbered level file.
// One line per finding on stdout ("file: error: path: message"); --json prints one
// JSON document instead. Exit code 0 when there is no error, 1 when there is one,
// 2 for a usage error.
#include <rapidjson/document.h>
#include <rapidjson/ostreamwrapper.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Programs.h"
#include "level/LevelChecker.h"
#include "level/LevelReport.h"
#include "level/LevelText.h"

namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "usage: glimmerby-levelcheck [--json] [--bot-report FILE] FILE... | DIR\n"
    "       glimmerby-levelcheck --render LEVEL OUT.png\n"
    "\n"
    "Checks level files (N.txt) and level catalogues (levels.txt).\n"
    "A directory is checked as a level folder: levels.txt, every level it lists,\n"
    "and any other numbered level file in it.\n"
    "\n"
    "  --json   print one JSON document on stdout instead of one line per finding\n"
    "  --bot-report FILE  a report.json of glimmerby-sim report: warn about each level\n"
    "           whose star scores are so low that 90 % or more of the bot's winning\n"
    "           games reach three stars (with the report's suggested scores)\n"
    "  --sample N  play N games of each level file without errors (glimmerby-sim\n"
    "           report, seeds 1..N) and warn the same way from what they show\n"
    "  --sample-policy P  the bot's policy for --sample: hint (default: quick),\n"
    "           random or lookahead (stronger, about twenty times slower)\n"
    "  --jobs J processes for --sample (default: the cores, at most 8)\n"
    "  --render LEVEL OUT.png  check LEVEL, then draw its first board as the game\n"
    "           shows it when it waits for the first move, with the game's own art\n"
    "           (tutorial steps left out, so that nothing covers the board): the\n"
    "           glimmerby program beside this one runs headless and writes OUT.png\n"
    "  --help   show this text\n"
    "\n"
    "Level files may be in the game's JSON or in the text form (glimmerby-leveltext).\n"
    "\n"
    "Exit code: 0 when no file has an error, 1 when one has, 2 for a usage error.\n";

// What one file yielded. `catalogue` does not affect the checks; it becomes the "kind" in the JSON
// output.
struct CheckedFile {
    LevelReport report;
    bool catalogue = false;
};

// Gives false for a folder, a missing file or one that cannot be opened; the error_code form keeps
// the file test from throwing. An empty file counts as read and gives an empty text: copying
// nothing marks `ss` as failed, but the result looks at `in`.
bool readFile(const std::string& path, std::string* out) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    *out = std::move(ss).str();
    return !in.bad();
}

// The level number of a file named "N.txt", or 0.
int levelNumberOf(const fs::path& p) {
    if (p.extension() != ".txt") return 0;
    const std::string stem = p.stem().string();
    // Six digits at most, so that std::stoi cannot overflow. "12.txt" gives 12, "007.txt" gives 7,
    // and "levels.txt" gives 0 like any name with other characters. "0.txt" also gives 0 and so is
    // not taken for a level.
    if (stem.empty() || stem.size() > 6 ||
        !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoi(stem);
}

CheckedFile checkLevelFile(const std::string& path) {
    CheckedFile out{LevelReport(path), false};
    std::string text;
    if (!readFile(path, &text)) {
        out.report.error("", "cannot be read");
        return out;
    }
    // A level in the text form is checked as the JSON it stands for; faults of the
    // text itself are reported with their lines.
    std::string json;
    if (LevelText::asJson(text, &json, out.report)) LevelChecker::checkLevel(json, out.report);
    return out;
}

// Checks a catalogue and that every level it lists has its file beside it.
CheckedFile checkCatalogueFile(const std::string& path, int* count) {
    // The count is set to 0 before the file is read, so the caller has a defined number even when
    // reading fails.
    CheckedFile out{LevelReport(path), true};
    *count = 0;
    std::string text;
    if (!readFile(path, &text)) {
        out.report.error("", "cannot be read");
        return out;
    }
    *count = LevelChecker::checkCatalogue(text, out.report);
    // For a bare "levels.txt" the parent is empty and the level names are then looked up in the
    // current folder.
    const fs::path dir = fs::path(path).parent_path();
    // Levels are numbered from 1 but the catalogue's array from 0, so a missing 3.txt is reported
    // at index 2 of "levels". The file is only looked for here, not opened.
    for (int i = 1; i <= *count; ++i) {
        std::error_code ec;
        const fs::path level = dir / (std::to_string(i) + ".txt");
        if (!fs::is_regular_file(level, ec))
            out.report.error(jsonPathIndex("levels", i - 1), "level " + std::to_string(i) + " has no file " +
                                                                 level.filename().string() +
                                                                 " beside the catalogue");
    }
    return out;
}

// The catalogue goes first because its count decides which level files are unlisted. Results are
// added in the order they are printed: catalogue, then levels by number.
void checkDirectory(const std::string& dir, std::vector<CheckedFile>& results) {
    const fs::path catalogue = fs::path(dir) / "levels.txt";
    int count = 0;
    std::error_code ec;
    if (fs::is_regular_file(catalogue, ec)) {
        results.push_back(checkCatalogueFile(catalogue.string(), &count));
    } else {
        // A missing catalogue gets an entry of its own with an error, which makes the exit code 1.
        // The count stays 0, so the levels found are still checked and each is marked as unlisted.
        CheckedFile missing{LevelReport(catalogue.string()), true};
        missing.report.error("", "missing: a level folder needs its catalogue");
        results.push_back(std::move(missing));
    }
    std::vector<std::pair<int, fs::path>> levels;
    // Looks at the folder itself, not at folders inside it. If it cannot be opened, `ec` takes the
    // error and the loop has nothing to visit.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (const int n = levelNumberOf(entry.path()); n > 0 && entry.is_regular_file(ec))
            levels.emplace_back(n, entry.path());
    // The order of a directory listing is not defined. Sorting by number puts 2.txt before 10.txt,
    // which sorting by name would not.
    std::sort(levels.begin(), levels.end());
    for (const auto& [n, path] : levels) {
        CheckedFile checked = checkLevelFile(path.string());
        // With a count of 20, 21.txt is still checked in full and gets this on top. It is a
        // warning, so it does not change the exit code.
        if (n > count)
            checked.report.warning(
                "", "not listed in the catalogue (it lists " + std::to_string(count) + " levels)");
        results.push_back(std::move(checked));
    }
}

// The share of winning games with three stars from which the star scores are too low.
constexpr double kThreeStarWarning = 0.9;

// Whether a report's level name ("3" of the shipped catalogue, or a path) is this file.
bool sameLevel(const std::string& reported, const std::string& file) {
    std::error_code ec;
    if (fs::equivalent(reported, file, ec)) return true;
    const bool number = !reported.empty() && reported.find_first_not_of("0123456789") == std::string::npos;
    const fs::path p(file);
    return number && p.filename() == reported + ".txt" && p.parent_path().filename() == "level" &&
           p.parent_path().parent_path().filename() == "match_data";
}

// Warnings from a bot report for the level files among the results; false with the
// reason when the report cannot be read.
bool warnFromBotReport(const std::string& path, std::vector<CheckedFile>& results, std::string* error) {
    std::string text;
    rapidjson::Document d;
    if (!readFile(path, &text) || d.Parse(text.c_str()).HasParseError() || !d.IsObject() ||
        !d.HasMember("results") || !d["results"].IsArray()) {
        *error = path + ": not a report.json of glimmerby-sim report";
        return false;
    }
    for (const auto& r : d["results"].GetArray()) {
        if (!r.IsObject() || !r.HasMember("level") || !r["level"].IsString() || !r.HasMember("wins") ||
            !r["wins"].IsInt() || !r.HasMember("winsWithThreeStars") || !r["winsWithThreeStars"].IsNumber() ||
            !r.HasMember("policy") || !r["policy"].IsString())
            continue;
        const double share = r["winsWithThreeStars"].GetDouble();
        if (r["wins"].GetInt() == 0 || share < kThreeStarWarning) continue;
        std::string suggested;
        if (r.HasMember("suggestedStarScores") && r["suggestedStarScores"].IsArray())
            for (const auto& v : r["suggestedStarScores"].GetArray())
                if (v.IsInt()) suggested += (suggested.empty() ? "" : ", ") + std::to_string(v.GetInt());
        for (CheckedFile& file : results)
            if (!file.catalogue && sameLevel(r["level"].GetString(), file.report.file()))
                file.report.warning("scores", std::to_string(static_cast<int>(share * 100 + 0.5)) +
                                                  " % of the " + r["policy"].GetString() + " bot's " +
                                                  std::to_string(r["wins"].GetInt()) +
                                                  " winning games reach three stars: the star scores are too "
                                                  "low (the report suggests " +
                                                  suggested + ")");
    }
    return true;
}

void printText(const std::vector<CheckedFile>& results);

// --sample: the bot plays the level files that have no error (the others would
// not load, or not as meant) and its report warns as --bot-report does.
bool warnFromSample(int runs, const std::string& policy, int jobs, std::vector<CheckedFile>& results,
                    std::string* error) {
    std::vector<std::string> args = {levelcheck::findProgram("glimmerby-sim"), "report"};
    for (const CheckedFile& file : results)
        if (!file.catalogue && !file.report.hasErrors()) args.push_back(file.report.file());
    if (args.size() == 2) return true;
    const levelcheck::ScratchFolder scratch;
    if (!scratch.made()) {
        *error = "--sample: cannot make a folder for the report";
        return false;
    }
    for (const std::string& a : {std::string("--runs"), std::to_string(runs), std::string("--policies"),
                                 policy, std::string("--jobs"), std::to_string(jobs), std::string("--seed"),
                                 std::string("1"), std::string("--out"), scratch.path()})
        args.push_back(a);
    const std::string log = scratch.path() + "/sim.log";
    std::string why;
    const int rc = levelcheck::runProgram(args, log, &why);
    if (rc != 0) {
        *error = "--sample: " + (rc < 0 ? why : args[0] + " report failed:\n" + levelcheck::tailOf(log, 5));
        return false;
    }
    return warnFromBotReport(scratch.path() + "/report.json", results, error);
}

// --render: the level as the game draws it once it waits for the first move. The
// game opens a JSON copy without tutorial steps, whose boxes would cover the board.
int renderLevel(const std::string& level, const std::string& picture) {
    const CheckedFile checked = checkLevelFile(level);
    printText({checked});
    if (checked.report.refusesLoad()) {
        std::fprintf(stderr, "glimmerby-levelcheck: %s: the game refuses this level, so it cannot be drawn\n",
                     level.c_str());
        return 1;
    }
    std::string text, json;
    LevelReport ignored;
    rapidjson::Document doc;
    if (!readFile(level, &text) || !LevelText::asJson(text, &json, ignored) ||
        doc.Parse(json.c_str()).HasParseError() || !doc.IsObject()) {
        std::fprintf(stderr, "glimmerby-levelcheck: %s: cannot be read\n", level.c_str());
        return 1;
    }
    doc.RemoveMember("tutorials");
    const levelcheck::ScratchFolder scratch;
    const std::string copy = scratch.path() + "/level.txt", log = scratch.path() + "/game.log";
    {
        std::ofstream out(copy, std::ios::binary);
        out << LevelText::formatJson(doc);
        if (!scratch.made() || !out) {
            std::fprintf(stderr, "glimmerby-levelcheck: --render: cannot write a copy of the level\n");
            return 1;
        }
    }
    const std::vector<std::string> args = {levelcheck::findProgram("glimmerby"),
                                           "--headless",
                                           "--level-file",
                                           copy,
                                           "--seed",
                                           "1",
                                           "--shot",
                                           "ready+1:" + picture,
                                           "--frames",
                                           "7200"};
    std::string why;
    const int rc = levelcheck::runProgram(args, log, &why);
    if (rc != 0) {
        std::fprintf(stderr, "glimmerby-levelcheck: --render: %s\n",
                     rc < 0 ? why.c_str() : (args[0] + " failed:\n" + levelcheck::tailOf(log, 5)).c_str());
        return 1;
    }
    std::fprintf(stderr, "glimmerby-levelcheck: %s drawn into %s\n", level.c_str(), picture.c_str());
    return 0;
}

void printText(const std::vector<CheckedFile>& results) {
    for (const CheckedFile& file : results) {
        for (const LevelFinding& f : file.report.findings()) {
            std::string line =
                file.report.file() + (f.severity == FindingSeverity::Error ? ": error: " : ": warning: ");
            // Findings about the whole file have no path, and the line then reads "3.txt: error:
            // cannot be read".
            if (!f.path.empty()) line += f.path + ": ";
            std::cout << line << f.message << '\n';
        }
        if (file.report.droppedCount() > 0)
            std::cout << file.report.file() << ": note: " << file.report.droppedCount()
                      << " more findings not shown\n";
    }
}

// `errors` and `warnings` are the totals over all files and close the document; the counts within
// "files" are each file's own. The writer sends its output on as it goes, so the calls must follow
// the document's order.
void printJson(const std::vector<CheckedFile>& results, int errors, int warnings) {
    rapidjson::OStreamWrapper os(std::cout);
    rapidjson::Writer<rapidjson::OStreamWrapper> w(os);
    w.StartObject();
    w.Key("files");
    w.StartArray();
    for (const CheckedFile& file : results) {
        w.StartObject();
        w.Key("file");
        w.String(file.report.file().c_str());
        w.Key("kind");
        w.String(file.catalogue ? "catalogue" : "level");
        w.Key("errors");
        w.Int(file.report.errorCount());
        w.Key("warnings");
        w.Int(file.report.warningCount());
        w.Key("findings");
        w.StartArray();
        for (const LevelFinding& f : file.report.findings()) {
            w.StartObject();
            w.Key("severity");
            w.String(f.severity == FindingSeverity::Error ? "error" : "warning");
            w.Key("path");
            w.String(f.path.c_str());
            w.Key("message");
            w.String(f.message.c_str());
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.Key("errors");
    w.Int(errors);
    w.Key("warnings");
    w.Int(warnings);
    w.EndObject();
    std::cout << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    bool json = false;
    std::string botReport, samplePolicy = "hint";
    int sampleRuns = 0;
    int jobs = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--json") {
            json = true;
        } else if (arg == "--bot-report") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "glimmerby-levelcheck: --bot-report needs a report.json (see --help)\n");
                return 2;
            }
            botReport = argv[++i];
        } else if (arg == "--render") {
            if (i + 2 >= argc || argv[i + 1][0] == '\0' || argv[i + 2][0] == '\0') {
                std::fprintf(
                    stderr, "glimmerby-levelcheck: --render needs a level file and a picture (see --help)\n");
                return 2;
            }
            const std::string picture = argv[i + 2];
            if (picture.size() < 5 || picture.compare(picture.size() - 4, 4, ".png") != 0) {
                std::fprintf(stderr,
                             "glimmerby-levelcheck: --render writes a PNG file: '%s' does not end in .png\n",
                             picture.c_str());
                return 2;
            }
            std::error_code ec;
            if (!fs::is_regular_file(argv[i + 1], ec)) {
                std::fprintf(stderr, "glimmerby-levelcheck: --render: '%s' is not a level file\n",
                             argv[i + 1]);
                return 2;
            }
            if (i + 3 != argc) {
                std::fprintf(stderr,
                             "glimmerby-levelcheck: --render draws one level and takes nothing else\n");
                return 2;
            }
            return renderLevel(argv[i + 1], picture);
        } else if (arg == "--sample" || arg == "--jobs") {
            const char* v = i + 1 < argc ? argv[i + 1] : "";
            char* end = nullptr;
            const long n = std::strtol(v, &end, 10);
            if (*v == '\0' || *end != '\0' || n < 1 || n > 100000) {
                std::fprintf(stderr, "glimmerby-levelcheck: %s wants a number from 1 to 100000, not '%s'\n",
                             arg.c_str(), v);
                return 2;
            }
            (arg == "--sample" ? sampleRuns : jobs) = static_cast<int>(n);
            ++i;
        } else if (arg == "--sample-policy") {
            const std::string v = i + 1 < argc ? argv[i + 1] : "";
            if (v != "hint" && v != "random" && v != "lookahead") {
                std::fprintf(stderr,
                             "glimmerby-levelcheck: --sample-policy is hint, random or lookahead, not '%s'\n",
                             v.c_str());
                return 2;
            }
            samplePolicy = v;
            ++i;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "glimmerby-levelcheck: unknown option %s (see --help)\n", arg.c_str());
            return 2;
        } else if (arg.empty()) {
            std::fprintf(stderr, "glimmerby-levelcheck: an empty name is no file or folder (see --help)\n");
            return 2;
        } else {
            inputs.push_back(arg);
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "glimmerby-levelcheck: no file or folder to check (see --help)\n");
        return 2;
    }

    std::vector<CheckedFile> results;
    for (const std::string& input : inputs) {
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            checkDirectory(input, results);
        } else if (fs::path(input).filename() == "levels.txt") {
            int count = 0;
            results.push_back(checkCatalogueFile(input, &count));
        } else {
            results.push_back(checkLevelFile(input));
        }
    }

    if (!botReport.empty()) {
        std::string why;
        if (!warnFromBotReport(botReport, results, &why)) {
            std::fprintf(stderr, "glimmerby-levelcheck: %s\n", why.c_str());
            return 2;
        }
    }
    if (sampleRuns > 0) {
        std::string why;
        if (!warnFromSample(sampleRuns, samplePolicy, jobs, results, &why)) {
            std::fprintf(stderr, "glimmerby-levelcheck: %s\n", why.c_str());
            return 1;
        }
    }
    int errors = 0, warnings = 0;
    for (const CheckedFile& file : results) {
        errors += file.report.errorCount();
        warnings += file.report.warningCount();
    }
    if (json) {
        printJson(results, errors, warnings);
    } else {
        printText(results);
    }
    std::fprintf(stderr, "glimmerby-levelcheck: %zu file%s checked, %d error%s, %d warning%s\n",
                 results.size(), results.size() == 1 ? "" : "s", errors, errors == 1 ? "" : "s", warnings,
                 warnings == 1 ? "" : "s");
    return errors > 0 ? 1 : 0;
}
