/*
 * Tests a path with a few file system queries, opening and creating nothing, and returns the first
 * fault found.
 */
#include "FileChecks.h"

#include <filesystem>

namespace sim {

namespace fs = std::filesystem;

std::string whyNotAFileToRead(const std::string& path) {
    // With `ec` a failed query gives false instead of throwing, so a path that cannot be examined
    // ends as "does not exist".
    std::error_code ec;
    if (path.empty()) return "is an empty name";
    if (fs::is_directory(path, ec)) return "is a folder, not a file";
    if (!fs::exists(path, ec)) return "does not exist";
    if (!fs::is_regular_file(path, ec)) return "is not a plain file";
    return {};
}

std::string whyNotAFileToWrite(const std::string& path) {
    std::error_code ec;
    if (path.empty()) return "is an empty name";
    if (fs::is_directory(path, ec)) return "is a folder, not a file";
    const fs::path folder = fs::path(path).parent_path();
    // A bare name such as out.json has an empty parent, meaning the current folder.
    if (!folder.empty() && !fs::is_directory(folder, ec)) return "is in a folder that does not exist";
    return {};
}

}  // namespace sim
