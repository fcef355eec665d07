/*
 * Collects findings up to a cap while the counters go on rising, and turns them into one-line
 * messages. The two queries at the end search the kept findings in order, so they depend on what
 * the adders chose to store.
 */
#include "level/LevelReport.h"

void LevelReport::error(std::string path, std::string message) {
    const bool first = refusals_++ == 0;  // kept even past the cap: the game quotes it
    // The count rises before the cap is tested, whether or not the finding is stored. After 200
    // design errors a first refusal still goes in as the 201st error; otherwise firstRefusal would
    // return an empty string although refusesLoad is true.
    if (errors_++ < kMaxKept || first)
        findings_.push_back({FindingSeverity::Error, std::move(path), std::move(message), true});
}

void LevelReport::designError(std::string path, std::string message) {
    if (errors_++ < kMaxKept)
        findings_.push_back({FindingSeverity::Error, std::move(path), std::move(message), false});
}

void LevelReport::warning(std::string path, std::string message) {
    if (warnings_++ < kMaxKept)
        findings_.push_back({FindingSeverity::Warning, std::move(path), std::move(message)});
}

// The file name stays, so later findings are still formatted with it.
void LevelReport::clear() {
    findings_.clear();
    errors_ = 0;
    refusals_ = 0;
    warnings_ = 0;
}

std::string LevelReport::format(const LevelFinding& finding) const {
    std::string line = file_.empty() ? std::string("(level)") : file_;
    line += ": ";
    if (!finding.path.empty()) line += finding.path + ": ";
    line += finding.message;
    return line;
}

std::string LevelReport::firstError() const {
    for (const LevelFinding& f : findings_)
        if (f.severity == FindingSeverity::Error) return format(f);
    return {};
}

std::string LevelReport::firstRefusal() const {
    for (const LevelFinding& f : findings_)
        if (f.severity == FindingSeverity::Error && f.refusesLoad) return format(f);
    return {};
}

std::string jsonPathKey(const std::string& parent, const char* key) {
    if (parent.empty()) return key;
    return parent + "." + key;
}

std::string jsonPathIndex(const std::string& parent, int index) {
    return parent + "[" + std::to_string(index) + "]";
}
