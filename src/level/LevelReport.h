// What was wrong with a level or catalogue file: a list of findings, each with
// its severity, the JSON path of the fault and what was expected. The checker
// refuses a file with any error. The game refuses it too, with the same message,
// for every error but design errors: a level whose goals cannot be reached or
// whose board can never offer a move is safe to load, and the game plays it to a
// loss (ending it with a message where play could not go on), so that tests and
// designers can still run it. Warnings are for the checker and the designer (the
// game ignores them).
#pragma once

#include <string>
#include <vector>

enum class FindingSeverity { Warning, Error };

struct LevelFinding {
    FindingSeverity severity = FindingSeverity::Error;
    std::string path;  // JSON path such as "boards[0].map[3][7]"; empty for the whole file
    std::string message;
    bool refusesLoad = true;  // false for a design error: the game still loads the level
};

class LevelReport {
public:
    LevelReport() = default;
    explicit LevelReport(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }
    void setFile(std::string file) { file_ = std::move(file); }

    void error(std::string path, std::string message);
    // An error the game can live with: see the class comment.
    void designError(std::string path, std::string message);
    void warning(std::string path, std::string message);

    bool hasErrors() const { return errors_ > 0; }
    // Errors that make the game refuse the level (all errors but design errors).
    bool refusesLoad() const { return refusals_ > 0; }
    int errorCount() const { return errors_; }
    int warningCount() const { return warnings_; }
    // The findings kept, in the order found; a badly broken file keeps only the
    // first kMaxKept errors and the first kMaxKept warnings (the counts count all).
    const std::vector<LevelFinding>& findings() const { return findings_; }
    int droppedCount() const { return errors_ + warnings_ - static_cast<int>(findings_.size()); }
    static constexpr int kMaxKept = 200;
    void clear();

    // "file: path: message" (the path part left out when empty).
    std::string format(const LevelFinding& finding) const;
    // The first error formatted, or an empty string.
    std::string firstError() const;
    // The first error that makes the game refuse the level, formatted, or empty.
    std::string firstRefusal() const;

private:
    std::string file_;
    std::vector<LevelFinding> findings_;
    int errors_ = 0;
    int refusals_ = 0;
    int warnings_ = 0;
};

// "boards[0]" + "map" -> "boards[0].map"; "" + "map" -> "map".
std::string jsonPathKey(const std::string& parent, const char* key);
// "boards" + 2 -> "boards[2]".
std::string jsonPathIndex(const std::string& parent, int index);
