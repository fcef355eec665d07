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
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "level/LevelChecker.h"
#include "level/LevelReport.h"

namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "usage: glimmerby-levelcheck [--json] [--bot-report FILE] FILE... | DIR\n"
    "\n"
    "Checks level files (N.txt) and level catalogues (levels.txt).\n"
    "A directory is checked as a level folder: levels.txt, every level it lists,\n"
    "and any other numbered level file in it.\n"
    "\n"
    "  --json   print one JSON document on stdout instead of one line per finding\n"
    "  --bot-report FILE  a report.json of glimmerby-sim report: warn about each level\n"
    "           whose star scores are so low that 90 % or more of the bot's winning\n"
    "           games reach three stars (with the report's suggested scores)\n"
    "  --help   show this text\n"
    "\n"
    "Exit code: 0 when no file has an error, 1 when one has, 2 for a usage error.\n";

struct CheckedFile {
    LevelReport report;
    bool catalogue = false;
};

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
    LevelChecker::checkLevel(text, out.report);
    return out;
}

// Checks a catalogue and that every level it lists has its file beside it.
CheckedFile checkCatalogueFile(const std::string& path, int* count) {
    CheckedFile out{LevelReport(path), true};
    *count = 0;
    std::string text;
    if (!readFile(path, &text)) {
        out.report.error("", "cannot be read");
        return out;
    }
    *count = LevelChecker::checkCatalogue(text, out.report);
    const fs::path dir = fs::path(path).parent_path();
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

void checkDirectory(const std::string& dir, std::vector<CheckedFile>& results) {
    const fs::path catalogue = fs::path(dir) / "levels.txt";
    int count = 0;
    std::error_code ec;
    if (fs::is_regular_file(catalogue, ec)) {
        results.push_back(checkCatalogueFile(catalogue.string(), &count));
    } else {
        CheckedFile missing{LevelReport(catalogue.string()), true};
        missing.report.error("", "missing: a level folder needs its catalogue");
        results.push_back(std::move(missing));
    }
    std::vector<std::pair<int, fs::path>> levels;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (const int n = levelNumberOf(entry.path()); n > 0 && entry.is_regular_file(ec))
            levels.emplace_back(n, entry.path());
    std::sort(levels.begin(), levels.end());
    for (const auto& [n, path] : levels) {
        CheckedFile checked = checkLevelFile(path.string());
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

void printText(const std::vector<CheckedFile>& results) {
    for (const CheckedFile& file : results) {
        for (const LevelFinding& f : file.report.findings()) {
            std::string line =
                file.report.file() + (f.severity == FindingSeverity::Error ? ": error: " : ": warning: ");
            if (!f.path.empty()) line += f.path + ": ";
            std::cout << line << f.message << '\n';
        }
        if (file.report.droppedCount() > 0)
            std::cout << file.report.file() << ": note: " << file.report.droppedCount()
                      << " more findings not shown\n";
    }
}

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
    std::string botReport;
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
