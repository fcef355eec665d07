/*
 * Builds temporary directories and checks how a lookup by relative name walks the search roots,
 * what comes back byte for byte, and what a lookup that finds nothing leaves behind.
 */
#include "engine/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/TempDir.h"

namespace {

using engine::FileUtils;
using enginetest::writeFile;

TEST(FileUtils, TheFirstRootThatHasTheFileWins) {
    enginetest::TempDir dir;
    const std::string patch = dir.file("patch");
    const std::string base = dir.file("base/");  // a trailing slash must not double up
    std::filesystem::create_directories(patch + "/match_data/level");
    std::filesystem::create_directories(base + "match_data/level");
    writeFile(patch + "/match_data/level/1.txt", "patched");
    writeFile(base + "match_data/level/1.txt", "shipped");
    // The explicit length of 7 keeps the zero byte and the "ary" after it; built from the literal
    // alone, the string would stop at "bin".
    writeFile(base + "match_data/level/2.txt", std::string("bin\0ary", 7));

    FileUtils files;
    files.setSearchRoots({patch, base});
    EXPECT_EQ(files.getStringFromFile("match_data/level/1.txt"), "patched");
    EXPECT_EQ(files.fullPathForFilename("match_data/level/2.txt"), base + "match_data/level/2.txt");
    EXPECT_EQ(files.getStringFromFile("match_data/level/2.txt"), std::string("bin\0ary", 7));
    // Absolute paths skip the roots.
    EXPECT_EQ(files.getStringFromFile(base + "match_data/level/1.txt"), "shipped");

    // The marker text shows that a failed read does not clear the caller's string.
    // getStringFromFile has no success flag, so a missing file reads there as an empty string.
    std::string out = "untouched";
    EXPECT_FALSE(files.getContents("match_data/level/3.txt", &out));
    EXPECT_EQ(out, "untouched");
    EXPECT_FALSE(files.isFileExist("match_data/level"));  // a directory is not a file
    EXPECT_FALSE(files.isFileExist(""));
    EXPECT_EQ(files.getStringFromFile("match_data/level/3.txt"), "");
}

}  // namespace
