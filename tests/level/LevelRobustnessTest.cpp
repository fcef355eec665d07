// Thousands of damaged variants of real level files — cut short, with bytes
// changed, values of the wrong type, huge numbers, short arrays, missing keys —
// must each load or be refused with a message, never crash or hang, and a level
// that loads must be safe to play from. Runs under the sanitizer build too.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "level/Level.h"
#include "level/LevelChecker.h"
#include "level/LevelManager.h"
#include "level/LevelTestUtil.h"
#include "support/Math.h"

namespace {

using Rng = std::mt19937;

// Gives 0 to n - 1. The distribution needs its lower bound not to exceed its upper one, so n below
// 1 gives 0; callers may pass the size of an empty string.
int pick(Rng& rng, int n) { return n < 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng); }

// Loose structure characters break the syntax, while the numbers sit just past common limits:
// -2147483649 is one below the smallest 32-bit int, 4294967296 one above the largest unsigned
// value, and 1e400 is too big for a double. The last token is a byte that cannot occur in UTF-8.
const char* const kTokens[] = {"{",     "}",           "[",          "]",          ",",
                               ":",     "\"",          "0",          "-",          ".",
                               "e",     "9",           "null",       "true",       "99999999999999999999",
                               "1e400", "-2147483649", "4294967296", "2147483647", "-1",
                               "\\n",   "\\u0000",     "\"key\"",    "\xff"};

std::string mutateText(const std::string& text, Rng& rng) {
    std::string s = text;
    switch (pick(rng, 5)) {
        case 0:  // cut short
            // The new length is at most size - 1, so a text that is not empty loses at least one
            // byte.
            s.resize(pick(rng, static_cast<int>(s.size())));
            break;
        case 1:  // change one byte
            if (!s.empty()) s[pick(rng, static_cast<int>(s.size()))] = static_cast<char>(pick(rng, 256));
            break;
        case 2: {  // drop a stretch
            const int at = pick(rng, static_cast<int>(s.size()));
            // Removes up to 39 bytes; erase stops at the end of the string, so a start near the
            // end needs no check. A length of 0 leaves the text as it was.
            s.erase(at, pick(rng, 40));
            break;
        }
        case 3:  // insert a token
            // The extra 1 allows a position equal to the size, which puts the token after the last
            // byte.
            s.insert(pick(rng, static_cast<int>(s.size()) + 1), kTokens[pick(rng, std::size(kTokens))]);
            break;
        default: {  // repeat a stretch
            const int at = pick(rng, static_cast<int>(s.size()));
            // substr makes its own copy, up to 59 bytes, before the insertion moves anything in s.
            s.insert(at, s.substr(at, pick(rng, 60)));
            break;
        }
    }
    return s;
}

// Lists a value before its children, so the root comes first and the list is never empty. The
// pointers refer into the document and go stale once an array or object changes, so mutateValue
// collects them again for each edit.
void collect(rapidjson::Value& v, std::vector<rapidjson::Value*>& out) {
    out.push_back(&v);
    if (v.IsArray()) {
        for (auto& e : v.GetArray()) collect(e, out);
    } else if (v.IsObject()) {
        for (auto& m : v.GetObject()) collect(m.value, out);
    }
}

// Replaces, empties or shortens one value of the document.
void mutateValue(rapidjson::Document& doc, Rng& rng) {
    std::vector<rapidjson::Value*> values;
    collect(doc, values);
    // The root can be chosen too, in which case the whole document is replaced by, say, null or a
    // number.
    rapidjson::Value& v = *values[pick(rng, static_cast<int>(values.size()))];
    auto& a = doc.GetAllocator();
    switch (pick(rng, 14)) {
        case 0:
            v.SetNull();
            break;
        case 1:
            v.SetString("text", a);
            break;
        case 2:
            v.SetBool(true);
            break;
        case 3:
            v.SetDouble(1.5);
            break;
        case 4:
            // 2 to the power 40 is a valid JSON integer that does not fit in 32 bits.
            v.SetInt64(int64_t{1} << 40);
            break;
        case 5:
            // Fits an unsigned 32-bit value but not a signed one, so it tells cell codes apart
            // from ordinary int fields.
            v.SetUint(UINT32_MAX);
            break;
        case 6:
            v.SetInt(INT_MIN);
            break;
        case 7:
            v.SetInt(INT_MAX);
            break;
        case 8:
            // Gives -20 to 279, small values on both sides of many valid ranges.
            v.SetInt(pick(rng, 300) - 20);
            break;
        case 9:
            v.SetObject();
            break;
        case 10: {  // an array of small numbers of any length
            v.SetArray();
            // Length 0 to 15 with values from -5 to 34, which covers arrays that are empty, odd in
            // length or not a multiple of three.
            const int n = pick(rng, 16);
            for (int i = 0; i < n; ++i) v.PushBack(pick(rng, 40) - 5, a);
            break;
        }
        case 11:  // shorten an array
            // Cuts from a random element to the end, leaving 0 to size - 1 elements. If the chosen
            // value is not an array, this edit changes nothing; the next case treats values that
            // are not objects in the same way.
            if (v.IsArray() && !v.Empty())
                v.Erase(v.Begin() + pick(rng, static_cast<int>(v.Size())), v.End());
            break;
        case 12:  // drop a key
            if (v.IsObject() && v.MemberCount() > 0)
                v.EraseMember(v.MemberBegin() + pick(rng, static_cast<int>(v.MemberCount())));
            break;
        default:  // a random cell code, bits anywhere
            v.SetUint(static_cast<uint32_t>(rng()));
            break;
    }
}

// Everything a board and the play field ask of a level that has loaded.
void play(Level& level) {
    for (const auto& board : level.info.boards) {
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c) {
                const CandyKind k =
                    level.getInitCandyKind(*board, {r, c}, CandyColor::Color1, CandyColor::Color2);
                level.onGenerateNewCandy(k);
            }
        // Each cell of a cycle must be on the grid, marked as conveyer, and linked both ways: the
        // cell it names as next has to name it as previous. Moving candies along a broken link
        // would index outside the board.
        for (const auto& cycle : board->conveyers)
            for (const pro::IntVec2& p : cycle) {
                ASSERT_TRUE(isOnGrid(p));
                const CellInfo& cell = board->cells[p.row][p.col];
                ASSERT_NE(cell.conveyer, 0);
                ASSERT_TRUE(isOnGrid(cell.nextConveyer));
                ASSERT_EQ(board->cells[cell.nextConveyer.row][cell.nextConveyer.col].prevConveyer, p);
            }
    }
    for (int i = 0; i < 40; ++i) {
        // The first argument runs from -1 to 12, one step beyond each end of columns 0 to 11, and
        // the second is false on every third round. Whatever is passed, the result must be a valid
        // type.
        const CandyKind k = level.generateNewCandy(i % 14 - 1, i % 3 != 0);
        ASSERT_TRUE(isValidType(k.type));
        level.onCandyAcquired(k);
        level.onDestroyCandy(k);
    }
    // The results are ignored on purpose: the calls only have to return, even for a refused level
    // that has no goals.
    level.getStar();
    level.getRemainingTargetPercent();
    level.isSuccess();
    // Starts before the first step and ends one past the last; getTutorialInfo gives null for
    // both, and the condition skips them.
    for (int t = -1; t <= level.info.tutorials.count(); ++t)
        if (const TutorialInfo* step = level.info.getTutorialInfo(t)) {
            for (const pro::IntVec2& p : step->cells) ASSERT_TRUE(isOnGrid(p));
        }
}

// Returns nothing because ASSERT macros can only be used in void functions; the caller notices a
// fatal failure through ASSERT_NO_FATAL_FAILURE.
void checkVariant(const std::string& text, int* loaded) {
    Level level;
    const bool ok = level.initWithText(3, text, "match_data/level/3.txt");
    if (ok) {
        ++*loaded;
        // These bounds are the ones the reader enforces: three goal slots, eight colours, and nine
        // kinds from the file plus the built-in one. Code that loops over the arrays depends on
        // them.
        const LevelInfo& info = level.info;
        ASSERT_GE(info.targetCount, 0);
        ASSERT_LE(info.targetCount, 3);
        ASSERT_LE(info.colorCount, 8);
        ASSERT_GE(info.genCount, 1);
        ASSERT_LE(info.genCount, 10);
        ASSERT_GE(info.boardCount, 1);
        ASSERT_EQ(info.boardCount, info.boards.count());
        play(level);
    } else {
        ASSERT_EQ(level.getLoadError().rfind("match_data/level/3.txt: ", 0), 0u) << level.getLoadError();
        ASSERT_EQ(level.info.boardCount, 0);
        play(level);  // a refused level is empty but still safe
    }
    // The checker reads the same text afresh. A refused text must give it errors, while a level
    // that loads may still have some, so only the first direction is required.
    LevelReport report("3.txt");
    LevelChecker::checkLevel(text, report);
    ASSERT_EQ(report.hasErrors(), !ok || report.errorCount() > 0);
}

TEST(LevelRobustness, DamagedLevelFilesLoadOrAreRefusedButNeverCrash) {
    // Both generators have fixed seeds, so a failing variant comes up again on the next run.
    pro::Math::seed(77);
    Rng rng(20240601);
    std::vector<std::string> sources = {leveltest::readFixture("basic.txt"),
                                        leveltest::readFixture("features.txt")};
    for (int n = 1; n <= 5; ++n)
        sources.push_back(leveltest::readText(std::string(GLIMMERBY_SOURCE_DIR) +
                                              "/assets/match_data/level/" + std::to_string(n) + ".txt"));
    int variants = 0, loaded = 0;
    for (int round = 0; round < 500; ++round) {
        // Two fixtures and five shipped levels make seven sources; 500 rounds of them give the
        // 3500 variants checked at the end.
        for (const std::string& source : sources) {
            std::string text;
            // Even rounds damage the raw text, twice when the round divides by 4, and mostly test
            // the parser. Odd rounds edit the parsed document and write it out again, so the
            // syntax stays valid and the damage reaches the checks behind the parser.
            if (round % 2 == 0) {
                text = mutateText(source, rng);
                if (round % 4 == 0) text = mutateText(text, rng);
            } else {
                rapidjson::Document doc;
                doc.Parse(source.c_str());
                // One to three edits; a later one may hit a value that an earlier one created.
                const int edits = 1 + pick(rng, 3);
                for (int e = 0; e < edits; ++e) mutateValue(doc, rng);
                text = leveltest::toText(doc);
            }
            // Stops at the first fatal failure and prints the start of the variant that caused it.
            ASSERT_NO_FATAL_FAILURE(checkVariant(text, &loaded)) << text.substr(0, 400);
            ++variants;
        }
    }
    EXPECT_EQ(variants, 3500);
    // Both outcomes must be common, or the mutations are not reaching the reader.
    EXPECT_GT(loaded, variants / 10);
    // With 3500 variants, more than 350 and fewer than 3150 must load.
    EXPECT_LT(loaded, variants * 9 / 10);
}

TEST(LevelRobustness, DamagedCataloguesNeverCrash) {
    Rng rng(99);
    // The entries mix objects, a number, an array and null, so the damage starts from a list that
    // is already uneven.
    const std::string source = R"({"levels": [{"name": "a"}, {"name": "b"}, 3, [4], null]})";
    for (int i = 0; i < 2000; ++i) {
        std::string text = mutateText(source, rng);
        if (i % 2) text = mutateText(text, rng);
        rapidjson::Document doc;
        LevelReport report("levels.txt");
        const int count = pro::LevelManager::parseCatalogue(text, doc, report);
        ASSERT_GE(count, 0);
        // A count of 0 and an error must come together: an empty list needs a reason, and a usable
        // one must not carry an error.
        ASSERT_EQ(count == 0, report.hasErrors()) << text;
    }
}

TEST(LevelRobustness, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // A reader that calls itself for each bracket would need 200000 nested calls here. The
    // brackets are balanced, so depth is the problem and not a missing end.
    const std::string deep = "{\"targets\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    Level level;
    EXPECT_FALSE(level.initWithText(1, deep, "deep.txt"));
    // The message must mention the member that holds the nesting, so a bare refusal is not enough.
    EXPECT_NE(level.getLoadError().find("targets"), std::string::npos) << level.getLoadError();
}

}  // namespace
