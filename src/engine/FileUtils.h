// Whole-file reads by resource path. A resource path such as
// "match_data/level/1.txt" is looked up in each search root in order; the first
// root that has the file wins. Absolute paths are read as they stand.
//
// The game asks for the same pictures and documents over and over (every effect
// it shows), so the answer for a resource path, found or not, is kept until the
// search roots change or clearLookupCache() is called: a resource added to or
// removed from a root after it was looked up is not noticed before then (content
// tools and tests that write into a root call it). Absolute paths are not kept.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    void setSearchRoots(std::vector<std::string> roots);
    void addSearchRoot(const std::string& root);
    const std::vector<std::string>& getSearchRoots() const { return roots_; }

    // The file-system path of a resource, or an empty string when no root has it.
    std::string fullPathForFilename(const std::string& path) const;
    // Forgets every lookup answer kept so far (files changed under a root).
    void clearLookupCache() { lookups_.clear(); }
    bool isFileExist(const std::string& path) const;

    // Reads the whole file into out; false (and out untouched) when it cannot be read.
    [[nodiscard]] bool getContents(const std::string& path, std::string* out) const;
    // The whole file, or an empty string when it cannot be read.
    std::string getStringFromFile(const std::string& path) const;

private:
    // The kept answer for a resource path (not an absolute one), looked up on first use.
    const std::string& lookUp(const std::string& path) const;
    std::string searchRoots(const std::string& path) const;

    std::vector<std::string> roots_;
    // Resource path -> full path, or an empty string for a resource no root has.
    mutable std::unordered_map<std::string, std::string> lookups_;
};

}  // namespace engine
