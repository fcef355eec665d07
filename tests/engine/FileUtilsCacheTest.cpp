// The kept answers of the resource lookup: they must follow every change of the
// search roots and an explicit clear, and never stand in for an absolute path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/FileUtils.h"
#include "engine/TempDir.h"

namespace {

using engine::FileUtils;
using enginetest::writeFile;

class FileUtilsCacheTest : public testing::Test {
protected:
    void SetUp() override {
        first = dir.file("first");
        second = dir.file("second");
        std::filesystem::create_directories(first);
        std::filesystem::create_directories(second);
    }

    enginetest::TempDir dir;
    std::string first;
    std::string second;
};

TEST_F(FileUtilsCacheTest, AnswersAreKeptUntilClearedThenLookedUpAgain) {
    writeFile(second + "/a.txt", "second");
    FileUtils files;
    files.setSearchRoots({first, second});
    EXPECT_EQ(files.getStringFromFile("a.txt"), "second");
    EXPECT_FALSE(files.isFileExist("b.txt"));

    // Files that appear under a root later are not noticed while the answers are kept...
    writeFile(first + "/a.txt", "first");
    writeFile(first + "/b.txt", "b");
    EXPECT_EQ(files.fullPathForFilename("a.txt"), second + "/a.txt");
    EXPECT_FALSE(files.isFileExist("b.txt"));

    // ...and are found once they are forgotten.
    files.clearLookupCache();
    EXPECT_EQ(files.getStringFromFile("a.txt"), "first");
    EXPECT_TRUE(files.isFileExist("b.txt"));

    // A file that went away reads as missing even while its path is kept.
    std::filesystem::remove(first + "/b.txt");
    std::string out = "untouched";
    EXPECT_FALSE(files.getContents("b.txt", &out));
    EXPECT_EQ(out, "untouched");
}

TEST_F(FileUtilsCacheTest, ChangingTheRootsForgetsEveryAnswer) {
    writeFile(first + "/a.txt", "first");
    writeFile(second + "/a.txt", "second");
    FileUtils files;
    files.setSearchRoots({first});
    EXPECT_EQ(files.getStringFromFile("a.txt"), "first");
    EXPECT_FALSE(files.isFileExist("only_second.txt"));
    writeFile(second + "/only_second.txt", "x");

    files.setSearchRoots({second});
    EXPECT_EQ(files.getStringFromFile("a.txt"), "second") << "a kept answer of the old roots";

    files.setSearchRoots({first});
    EXPECT_FALSE(files.isFileExist("only_second.txt"));
    files.addSearchRoot(second);
    EXPECT_TRUE(files.isFileExist("only_second.txt")) << "a kept miss from before the root was added";
    EXPECT_EQ(files.getStringFromFile("a.txt"), "first");
}

TEST_F(FileUtilsCacheTest, AbsolutePathsAreLookedAtEveryTime) {
    const std::string path = first + "/late.txt";
    FileUtils files;
    files.setSearchRoots({second});
    EXPECT_FALSE(files.isFileExist(path));
    EXPECT_EQ(files.fullPathForFilename(path), "");
    writeFile(path, "late");
    EXPECT_TRUE(files.isFileExist(path));
    EXPECT_EQ(files.getStringFromFile(path), "late");
}

}  // namespace
