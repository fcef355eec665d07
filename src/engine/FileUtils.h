// Whole-file reads by resource path. A resource path such as
// "match_data/level/1.txt" is looked up in each search root in order; the first
// root that has the file wins. Absolute paths are read as they stand.
#pragma once

#include <string>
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
    bool isFileExist(const std::string& path) const { return !fullPathForFilename(path).empty(); }

    // Reads the whole file into out; false (and out untouched) when it cannot be read.
    [[nodiscard]] bool getContents(const std::string& path, std::string* out) const;
    // The whole file, or an empty string when it cannot be read.
    std::string getStringFromFile(const std::string& path) const;

private:
    std::vector<std::string> roots_;
};

}  // namespace engine
