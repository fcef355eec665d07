// The catalogue and the current level: counting levels, creating them through the
// factory, re-selecting and moving on, and refusing broken files without losing
// the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "level/Level.h"
#include "level/LevelFactory.h"
#include "level/LevelManager.h"
#include "level/LevelTestUtil.h"

namespace {

namespace fs = std::filesystem;

// Points file access at one resource root for the test, and captures errors.
class LevelManagerTest : public ::testing::Test {
protected:
    // The search roots and the log sink are shared by the whole process, so both old values are
    // saved here before being replaced. The roots must be read before useRoot overwrites them.
    void SetUp() override {
        savedRoots_ = engine::FileUtils::getInstance()->getSearchRoots();
        useRoot(leveltest::fixturePath("game"));
        // The sink holds a pointer to this fixture, so it must not stay installed after the test;
        // TearDown puts the old one back. Other log levels are ignored, which lets tests count
        // errors exactly.
        savedSink_ = engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors_.push_back(line);
        });
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchRoots(savedRoots_);
        engine::setLogSink(savedSink_);
        std::error_code ec;
        // The path is empty when a test never called makeRoot. The error_code form keeps a failed
        // clean-up from throwing out of TearDown.
        if (!temp_.empty()) fs::remove_all(temp_, ec);
    }
    // Replaces the whole list, so a file absent from this root cannot be found in an earlier one.
    void useRoot(const std::string& root) { engine::FileUtils::getInstance()->setSearchRoots({root}); }

    // A fresh resource root whose level folder holds the given files.
    std::string makeRoot(std::initializer_list<std::pair<const char*, std::string>> files) {
        // mkdtemp writes the unique name over the six X characters, so it needs a writable buffer
        // and tmpl holds the real path afterwards.
        std::string tmpl = (fs::temp_directory_path() / "glimmerby-level-XXXXXX").string();
        EXPECT_NE(::mkdtemp(tmpl.data()), nullptr);
        temp_ = tmpl;
        fs::create_directories(temp_ + "/match_data/level");
        // Each stream is a temporary that closes at the end of its statement, so the text is on
        // disk before a manager reads it.
        for (const auto& [name, text] : files) std::ofstream(temp_ + "/match_data/level/" + name) << text;
        return temp_;
    }

    // Managers receive the address of this factory. They are locals of the test body, so the
    // fixture's member outlives them.
    LevelFactory factory_;
    std::vector<std::string> errors_;

private:
    std::vector<std::string> savedRoots_;
    engine::LogSink savedSink_;
    std::string temp_;
};

TEST_F(LevelManagerTest, CreatesLevelsOfTheCatalogueThroughTheFactory) {
    pro::LevelManager manager;
    EXPECT_EQ(manager.getLevel(0), nullptr);  // nothing loaded yet
    ASSERT_TRUE(manager.init(&factory_, "match_data/level/levels.txt"));
    EXPECT_EQ(manager.getLevelCount(), 3);
    // getLevel counts from 0, so with three levels -1 and 3 are the nearest invalid arguments.
    EXPECT_EQ(manager.getLevel(-1), nullptr);
    EXPECT_EQ(manager.getLevel(3), nullptr);
    std::unique_ptr<pro::ILevel> second = manager.getLevel(1);
    ASSERT_NE(second, nullptr);
    // getIndex counts from 1: the level at catalogue position 1 is number 2, the number that
    // setCurrentLevel takes.
    EXPECT_EQ(second->getIndex(), 2);
    // The checked cast proves that the factory builds Level objects, which the static casts in the
    // later tests depend on.
    auto* level = dynamic_cast<Level*>(second.get());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->remaining, 15);
    EXPECT_EQ(level->targets[0].id, 2);

    pro::LevelManager noFactory;
    // Reading the catalogue needs no factory, so init succeeds and only the creation of a level
    // gives null.
    ASSERT_TRUE(noFactory.init(nullptr, "match_data/level/levels.txt"));
    EXPECT_EQ(noFactory.getLevel(0), nullptr);
}

TEST_F(LevelManagerTest, ReSelectingTheCurrentLevelResetsItWithoutReadingTheFile) {
    pro::LevelManager manager;
    ASSERT_TRUE(manager.init(&factory_, "match_data/level/levels.txt"));
    ASSERT_TRUE(manager.setCurrentLevel(2));
    pro::ILevel* current = manager.getCurrentLevel();
    ASSERT_NE(current, nullptr);
    auto* level = static_cast<Level*>(current);
    // Score and turn are changed first, so that the reset below has something visible to undo.
    level->addScore(700);
    level->onNewTurn();
    // The new root has an empty level folder, so any attempt to read level 2 again would fail.
    useRoot(makeRoot({}));  // the level files are gone now
    ASSERT_TRUE(manager.setCurrentLevel(2));
    // The same object is reset in place, so pointers to the current level stay valid when it is
    // selected again.
    EXPECT_EQ(manager.getCurrentLevel(), current);
    EXPECT_EQ(level->score, 0);
    EXPECT_EQ(level->remaining, 15);
    // A different number forces a read, which fails here and leaves no current level, so the
    // pointers taken above must not be used after this line.
    EXPECT_FALSE(manager.setCurrentLevel(1));  // another level must be read
    EXPECT_EQ(manager.getCurrentLevel(), nullptr);
}

TEST_F(LevelManagerTest, ABrokenLevelIsRefusedWithItsFileAndPath) {
    pro::LevelManager manager;
    ASSERT_TRUE(manager.init(&factory_, "match_data/level/levels.txt"));
    ASSERT_TRUE(manager.setCurrentLevel(1));
    ASSERT_TRUE(manager.gotoNextLevel());
    EXPECT_EQ(manager.getCurrentLevel()->getIndex(), 2);
    // A failed load differs from reaching the last level: it drops the level that was being played
    // instead of keeping it.
    EXPECT_FALSE(manager.gotoNextLevel());  // level 3 has a short map row
    EXPECT_EQ(manager.getCurrentLevel(), nullptr);
    EXPECT_EQ(manager.getLoadError(),
              "match_data/level/3.txt: boards[0].map[4]: expected 12 codes, found 11");
    // Exactly one entry shows that the good loads of levels 1 and 2 logged no error and that the
    // failure was logged once.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("match_data/level/3.txt: boards[0].map[4]"), std::string::npos);
    EXPECT_FALSE(manager.gotoNextLevel());  // no current level
    // Play goes on elsewhere.
    EXPECT_TRUE(manager.setCurrentLevel(1));
}

TEST_F(LevelManagerTest, TheLastLevelHasNoNext) {
    const std::string level = leveltest::readFixture("basic.txt");
    useRoot(makeRoot({{"levels.txt", R"({"levels": [1, 2]})"}, {"1.txt", level}, {"2.txt", level}}));
    pro::LevelManager manager;
    ASSERT_TRUE(manager.init(&factory_, "match_data/level/levels.txt"));
    ASSERT_TRUE(manager.setCurrentLevel(2));
    // There is nothing to load after level 2, so the move is refused before the current level is
    // touched and play can stay where it is.
    EXPECT_FALSE(manager.gotoNextLevel());
    ASSERT_NE(manager.getCurrentLevel(), nullptr);
    EXPECT_EQ(manager.getCurrentLevel()->getIndex(), 2);
    // Valid numbers are 1 to 2 here, so 3 and 0 lie just outside on either side.
    EXPECT_FALSE(manager.setCurrentLevel(3));
    EXPECT_FALSE(manager.setCurrentLevel(0));
}

TEST_F(LevelManagerTest, ABrokenCatalogueGivesNoLevels) {
    struct Case {
        const char* text;  // null: no file
        const char* says;
    };
    const Case cases[] = {
        {nullptr, "match_data/level/levels.txt: cannot be read"},
        {"", "JSON syntax error at line 1, column 1"},
        {"{\"levels\": [1, 2", "JSON syntax error"},
        {"[1, 2]", "expected the catalogue to be a JSON object"},
        {"{}", "levels: missing"},
        {"{\"levels\": 5}", "levels: expected an array"},
        {"{\"levels\": []}", "levels: is empty"},
    };
    for (const Case& c : cases) {
        if (c.text) {
            // A good first level is supplied with the bad catalogue, so the refusals below cannot
            // be blamed on a missing level file.
            useRoot(makeRoot({{"levels.txt", c.text}, {"1.txt", leveltest::readFixture("basic.txt")}}));
        } else {
            useRoot(makeRoot({}));
        }
        pro::LevelManager manager;
        EXPECT_FALSE(manager.init(&factory_, "match_data/level/levels.txt")) << c.says;
        EXPECT_EQ(manager.getLevelCount(), 0);
        EXPECT_NE(manager.getLoadError().find(c.says), std::string::npos) << manager.getLoadError();
        // After a failed init the manager still answers requests, with null and false, and does
        // not need to be discarded first.
        EXPECT_EQ(manager.getLevel(0), nullptr);
        EXPECT_FALSE(manager.setCurrentLevel(1));
    }
    // Errors add up over the loop. One for each case means that init logs its failure once, and
    // that the later getLevel and setCurrentLevel calls add none.
    EXPECT_EQ(errors_.size(), std::size(cases));
}

TEST_F(LevelManagerTest, TheShippedLevelsAllLoad) {
    useRoot(std::string(GLIMMERBY_SOURCE_DIR) + "/assets");
    pro::LevelManager manager;
    ASSERT_TRUE(manager.init(&factory_, "match_data/level/levels.txt"));
    // The robustness test reads files 1 to 5 from this same folder, so shipping fewer would break
    // it as well.
    ASSERT_GE(manager.getLevelCount(), 5);
    for (int n = 1; n <= manager.getLevelCount(); ++n) {
        ASSERT_TRUE(manager.setCurrentLevel(n)) << manager.getLoadError();
        auto* level = static_cast<Level*>(manager.getCurrentLevel());
        EXPECT_GT(level->remaining, 0);
        // A level that can be read may still have no goals, as the tests of LevelInfo show, so
        // shipped levels are checked for at least one.
        EXPECT_GE(level->info.targetCount, 1);
    }
    EXPECT_TRUE(errors_.empty());
}

}  // namespace
