/*
 * Resolves resource paths against the search roots and reads whole files. Relative paths go
 * through lookUp(), which asks searchRoots() once and remembers the answer, while absolute paths
 * are checked on disk at each call. Changing the roots empties that memory, since an old answer
 * may name the wrong root.
 */
#include "engine/FileUtils.h"

#include <sys/stat.h>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Directories and other special files count as absent, as does a path that stat() fails on.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string joinPath(const std::string& root, const std::string& path) {
    if (root.empty()) return path;
    if (root.back() == '/') return root + path;
    return root + "/" + path;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setSearchRoots(std::vector<std::string> roots) {
    roots_ = std::move(roots);
    lookups_.clear();
}

void FileUtils::addSearchRoot(const std::string& root) {
    roots_.push_back(root);
    lookups_.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& path) const {
    if (path.empty()) return {};
    if (path.front() == '/') return isRegularFile(path) ? path : std::string();
    return lookUp(path);
}

bool FileUtils::isFileExist(const std::string& path) const {
    if (path.empty()) return false;
    if (path.front() == '/') return isRegularFile(path);
    return !lookUp(path).empty();
}

// The reference stays valid when more paths are added to the map, but not after the cache is
// cleared.
const std::string& FileUtils::lookUp(const std::string& path) const {
    auto it = lookups_.find(path);
    if (it == lookups_.end()) it = lookups_.emplace(path, searchRoots(path)).first;
    return it->second;
}

std::string FileUtils::searchRoots(const std::string& path) const {
    for (const std::string& root : roots_) {
        std::string full = joinPath(root, path);
        if (isRegularFile(full)) return full;
    }
    // With no roots set, the path is tried relative to the working directory.
    if (roots_.empty() && isRegularFile(path)) return path;
    return {};
}

// A null out just tests whether the file can be read. An empty file succeeds with an empty string.
bool FileUtils::getContents(const std::string& path, std::string* out) const {
    const std::string full = fullPathForFilename(path);
    if (full.empty()) return false;
    std::ifstream in(full, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    if (out) *out = std::move(ss).str();
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
    std::string s;
    if (!getContents(path, &s)) return {};
    return s;
}

}  // namespace engine
