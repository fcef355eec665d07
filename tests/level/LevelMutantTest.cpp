// The game and the checker judge a level by the same rules: every variant of the
// shipped levels and the fixture levels that the checker refuses is refused by the
// game too, with the checker's message. The variants are systematic: every number
// set to the extremes a designer's typo or a hostile file gives, every array
// emptied, cut to one entry or doubled, every key dropped. Design errors (goals
// that cannot be reached, boards without a move) are the one exception: the game
// loads those and plays them to a loss.
//
// The short form looks at every fifth number of the 9 x 12 grids; set
// GLIMMERBY_MUTANTS_FULL=1 for all of them (and the counts on stdout).
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "level/Level.h"
#include "level/LevelChecker.h"
#include "level/LevelTestUtil.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> levelFiles() {
    std::vector<std::string> files;
    const fs::path roots[] = {fs::path(GLIMMERBY_SOURCE_DIR) / "assets/match_data/level",
                              fs::path(GLIMMERBY_FIXTURE_DIR) / "level",
                              fs::path(GLIMMERBY_FIXTURE_DIR) / "board"};
    for (const fs::path& root : roots)
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
            if (entry.path().filename() == "levels.txt") continue;
            files.push_back(entry.path().string());
        }
    return files;
}

// Calls visit(path, value) for every value of the document, depth first.
void walk(rapidjson::Value& v, std::vector<rapidjson::Value*>& path,
          const std::function<void(std::vector<rapidjson::Value*>&)>& visit) {
    path.push_back(&v);
    visit(path);
    if (v.IsArray()) {
        for (auto& e : v.GetArray()) walk(e, path, visit);
    } else if (v.IsObject()) {
        for (auto& m : v.GetObject()) walk(m.value, path, visit);
    }
    path.pop_back();
}

struct Tally {
    int mutants = 0;
    int loaded = 0;
    int checkerRefuses = 0;
    int loadedButRefused = 0;  // the fault: the game plays what the checker refuses
    int loadedWithDesignErrors = 0;
};

void judge(const std::string& text, Tally& tally) {
    ++tally.mutants;
    Level level;
    const bool ok = level.initWithText(1, text, "mutant.txt");
    LevelReport report("mutant.txt");
    LevelChecker::checkLevel(text, report);
    if (ok) ++tally.loaded;
    if (report.hasErrors()) ++tally.checkerRefuses;
    if (ok && report.refusesLoad()) {
        if (++tally.loadedButRefused <= 5)
            ADD_FAILURE() << "the game loads a level the checker refuses: " << report.firstRefusal();
    } else if (ok && report.hasErrors()) {
        ++tally.loadedWithDesignErrors;
    }
    if (!ok) {
        EXPECT_EQ(level.getLoadError(), report.firstRefusal()) << "the game refuses with another message";
    }
}

// The value at a depth-first index of a document, and its depth (the root is 1).
rapidjson::Value* valueAt(rapidjson::Value& root, int index, size_t* depth = nullptr) {
    std::vector<rapidjson::Value*> path;
    int at = 0;
    rapidjson::Value* found = nullptr;
    walk(root, path, [&](std::vector<rapidjson::Value*>& p) {
        if (at++ != index) return;
        found = p.back();
        if (depth) *depth = p.size();
    });
    return found;
}

// Each mutation edits a fresh copy of the document at one depth-first index.
void mutateFile(const std::string& source, bool full, Tally& tally) {
    rapidjson::Document original;
    original.Parse(source.c_str());
    ASSERT_FALSE(original.HasParseError());
    std::vector<rapidjson::Value*> scratch;
    int count = 0;
    walk(original, scratch, [&](std::vector<rapidjson::Value*>&) { ++count; });

    using Change = std::function<void(rapidjson::Value&, rapidjson::Document::AllocatorType&)>;
    auto mutant = [&](int index, const Change& change) {
        rapidjson::Document doc;
        doc.CopyFrom(original, doc.GetAllocator());
        change(*valueAt(doc, index), doc.GetAllocator());
        judge(leveltest::toText(doc), tally);
    };
    const int64_t extremes[] = {INT_MIN, -65536, -1, 0, 1, 2, 65536, 1000001, INT_MAX, 4294967295LL};
    for (int index = 1; index < count; ++index) {
        size_t depth = 0;
        const rapidjson::Value* probe = valueAt(original, index, &depth);
        if (probe->IsNumber()) {
            // A grid code sits at depth 6 (root, boards, board, map, row, code); the
            // short form takes every fifth.
            if (!full && depth == 6 && index % 5 != 0) continue;
            for (int64_t x : extremes) mutant(index, [x](rapidjson::Value& v, auto&) { v.SetInt64(x); });
        } else if (probe->IsArray()) {
            mutant(index, [](rapidjson::Value& v, auto&) { v.Clear(); });
            mutant(index, [](rapidjson::Value& v, auto&) {
                while (v.Size() > 1) v.PopBack();
            });
            mutant(index, [](rapidjson::Value& v, auto& alloc) {
                const rapidjson::SizeType n = v.Size();
                for (rapidjson::SizeType i = 0; i < n; ++i) {
                    rapidjson::Value copy(v[i], alloc);
                    v.PushBack(copy, alloc);
                }
            });
        } else if (probe->IsObject()) {
            for (auto& m : probe->GetObject()) {
                const std::string key(m.name.GetString(), m.name.GetStringLength());
                mutant(index, [key](rapidjson::Value& v, auto&) { v.RemoveMember(key.c_str()); });
            }
        }
    }
}

TEST(LevelMutants, TheGameRefusesEveryVariantTheCheckerRefusesWithTheCheckersMessage) {
    const bool full = std::getenv("GLIMMERBY_MUTANTS_FULL") != nullptr;
    Tally tally;
    for (const std::string& file : levelFiles()) {
        SCOPED_TRACE(file);
        ASSERT_NO_FATAL_FAILURE(mutateFile(leveltest::readText(file), full, tally));
    }
    if (full)
        std::cout << "mutants " << tally.mutants << ", loaded " << tally.loaded << ", refused by the checker "
                  << tally.checkerRefuses << ", loaded although the checker refuses them "
                  << tally.loadedButRefused << ", loaded with design errors only "
                  << tally.loadedWithDesignErrors << "\n";
    EXPECT_EQ(tally.loadedButRefused, 0);
    // The mutations must reach both outcomes, or they test nothing.
    EXPECT_GT(tally.loaded, tally.mutants / 10);
    EXPECT_GT(tally.checkerRefuses, tally.mutants / 10);
}

}  // namespace

TEST(LevelMutants, TheCheckersRulesRefuseTheLevelInTheGameUnlessOnlyItsDesignIsAtFault) {
    struct Case {
        const char* pointer;
        const char* json;
        const char* refusal;  // the start of the game's message after the file name; null: loads
    };
    const Case cases[] = {
        {"/scores", "[-2147483648, 130000, 156000]", "scores[0]: a star score cannot be negative"},
        {"/scores", "[1000, 1000, 3000]", "scores: star scores must rise strictly"},
        {"/movecount", "0", "movecount: the level has no moves"},
        {"/boards/0/layout/8/0", "16777250", "boards[0].layout[8][0]: the door at (8, 0) covers 2 x 2"},
        // Goals that cannot be reached are the designer's to fix; the game plays them to a loss.
        {"/targets/0", R"({"target": 11, "count": 3})", nullptr},
    };
    const std::string basic = leveltest::readFixture("basic.txt");
    for (const Case& c : cases) {
        const std::string text = leveltest::edit(basic, c.pointer, c.json);
        Level level;
        const bool ok = level.initWithText(1, text, "1.txt");
        LevelReport report("1.txt");
        LevelChecker::checkLevel(text, report);
        EXPECT_TRUE(report.hasErrors()) << c.pointer << " = " << c.json;
        if (!c.refusal) {
            EXPECT_TRUE(ok) << c.pointer << ": " << level.getLoadError();
            continue;
        }
        EXPECT_FALSE(ok) << c.pointer << " = " << c.json;
        EXPECT_EQ(level.getLoadError().rfind(std::string("1.txt: ") + c.refusal, 0), 0u)
            << level.getLoadError();
        EXPECT_EQ(level.getLoadError(), report.firstRefusal());
        EXPECT_EQ(level.info.boardCount, 0);
    }
}
