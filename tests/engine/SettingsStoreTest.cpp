/*
 * Exercises engine::SettingsStore as a typed key-value store kept in memory and saved to a JSON
 * file. Most tests follow one path: a store is built on a path, values are set, flush() writes
 * them, and a second store built on the same path shows what really reached the disk. Other tests
 * plant bytes with writeFile() first, then check what loading keeps, what it moves to a
 * ".damaged-N" copy and what it reports. The fixture gives a test its own temporary directory and
 * collects the log lines above Info, so tests can count warnings as well as values. The log sink
 * and the rename hook are process-wide, so the fixture puts both back after a test.
 */
#include "engine/SettingsStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/NestedText.h"
#include "engine/TempDir.h"

namespace {

using engine::SettingsStore;
using enginetest::exists;
using enginetest::readFile;
using enginetest::writeFile;
using ::testing::HasSubstr;

// Shared state for these tests: a temporary directory, a settings path inside it that starts
// without a file, and the log lines of any level other than Info.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this, so it must not stay installed once the fixture is gone.
        // setLogSink hands back the sink it replaces, which is what TearDown reinstalls.
        previousSink_ = engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            if (level != engine::LogLevel::Info) problems_.push_back(line);
        });
    }
    void TearDown() override {
        // The hook is static and so applies to later stores in the process too. Clearing it here
        // covers a test that stops at a failed ASSERT before reaching its own reset; otherwise
        // flushes in the next tests would be interrupted.
        SettingsStore::setInterruptBeforeRenameForTesting({});
        engine::setLogSink(previousSink_);
    }

    // A file the store itself wrote, holding "coin" = 500 and "name" = "Ann".
    std::string goodFileBytes() {
        // A separate file, so that path_ stays absent until the calling test writes to it.
        const std::string scratch = dir_.file("scratch.json");
        SettingsStore store(scratch);
        store.setIntegerForKey("coin", 500);
        store.setStringForKey("name", "Ann");
        // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot be used
        // in a function that returns a string.
        EXPECT_TRUE(store.flush());
        return readFile(scratch);
    }

    // Must stay declared above path_: members are initialised in declaration order, and path_
    // calls dir_.file().
    enginetest::TempDir dir_;
    std::string path_ = dir_.file("settings.json");
    std::vector<std::string> problems_;
    engine::LogSink previousSink_;
};

// Returns the 256 bytes 0x00 to 0xff in order, so a blob test meets every byte value once.
std::vector<uint8_t> allByteValues() {
    std::vector<uint8_t> bytes;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int i = 0; i < 256; ++i) bytes.push_back(uint8_t(i));
    return bytes;
}

// Runs one set of checks twice, on the store that was written and on one loaded from its file, so
// a value that is right in memory but lost in the file fails under the "reloaded" trace.
TEST_F(SettingsStoreTest, TypedValuesReadBackBeforeAndAfterAFlush) {
    // The length is given because a plain C string would end at the NUL and leave just "a".
    const std::string withNul("a\0b", 3);
    const std::string awkward = "quote \" backslash \\ newline \n tab \t ünïcødé ✨";
    const double tiny = 4.9e-324;  // the smallest subnormal: printing must keep every digit
    // The lengths 0, 1, 2, 3, 4 and 256 cover the three remainders modulo 3, which decide Base64
    // padding: 3 bytes need none, 2 need one "=", and 1, 4 or 256 need two.
    const std::vector<std::vector<uint8_t>> blobs = {{},        {0x00},       {0xff, 0x01},
                                                     {1, 2, 3}, {0, 0, 0, 0}, allByteValues()};

    SettingsStore writer(path_);
    writer.setBoolForKey("on", true);
    writer.setBoolForKey("off", false);
    writer.setIntegerForKey("min", INT_MIN);
    writer.setIntegerForKey("max", INT_MAX);
    writer.setFloatForKey("volume", 0.1f);
    // JSON numbers cannot express NaN or infinity, so these two values need some other form in the
    // file and would be lost by plain number printing.
    writer.setFloatForKey("nan", std::numeric_limits<float>::quiet_NaN());
    writer.setFloatForKey("inf", -std::numeric_limits<float>::infinity());
    writer.setDoubleForKey("tiny", tiny);
    writer.setDoubleForKey("third", 1.0 / 3.0);
    writer.setStringForKey("empty", "");
    writer.setStringForKey("nul", withNul);
    writer.setStringForKey("awkward", awkward);
    for (size_t i = 0; i < blobs.size(); ++i) writer.setDataForKey("blob" + std::to_string(i), blobs[i]);
    writer.setStringForKey("", "the empty key is a key too");

    // The defaults passed here differ from the stored values, so a getter that falls back to its
    // default fails the check. For example "off" holds false and is asked for with true.
    auto check = [&](const SettingsStore& s, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(s.getBoolForKey("on", false));
        EXPECT_FALSE(s.getBoolForKey("off", true));
        EXPECT_EQ(s.getIntegerForKey("min", 7), INT_MIN);
        EXPECT_EQ(s.getIntegerForKey("max", 7), INT_MAX);
        EXPECT_EQ(s.getFloatForKey("volume", 9.0f), 0.1f);
        // NaN is unequal to itself, so EXPECT_EQ would fail even on the right result.
        EXPECT_TRUE(std::isnan(s.getFloatForKey("nan", 9.0f)));
        EXPECT_EQ(s.getFloatForKey("inf", 9.0f), -std::numeric_limits<float>::infinity());
        EXPECT_EQ(s.getDoubleForKey("tiny", 9.0), tiny);
        EXPECT_EQ(s.getDoubleForKey("third", 9.0), 1.0 / 3.0);
        // hasKey tells a stored empty string from a missing key; the next line then shows that the
        // empty value wins over the default.
        EXPECT_TRUE(s.hasKey("empty"));
        EXPECT_EQ(s.getStringForKey("empty", "default"), "");
        EXPECT_EQ(s.getStringForKey("nul"), withNul);
        EXPECT_EQ(s.getStringForKey("awkward"), awkward);
        for (size_t i = 0; i < blobs.size(); ++i) {
            const std::string key = "blob" + std::to_string(i);
            // Needed for blob0 above all: it is empty, and getDataForKey also returns an empty
            // vector for an absent key, so comparing contents alone would prove nothing.
            EXPECT_TRUE(s.hasKey(key)) << key;
            EXPECT_EQ(s.getDataForKey(key), blobs[i]) << key;
        }
        EXPECT_EQ(s.getStringForKey(""), "the empty key is a key too");
    };

    check(writer, "unflushed");
    ASSERT_TRUE(writer.flush());
    SettingsStore reader(path_);
    EXPECT_EQ(reader.lastLoadProblem(), "");
    check(reader, "reloaded");
    // The streamed message is evaluated just when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(problems_.empty()) << problems_.front();
}

// Asks for seven keys through six getters and skips the one matching pair, so a stored value must
// be visible to the getter of its own type and to no other.
TEST_F(SettingsStoreTest, AbsentKeysAndValuesOfAnotherTypeGiveTheDefault) {
    SettingsStore writer(path_);
    writer.setIntegerForKey("int", 3);
    writer.setFloatForKey("float", 0.5f);
    writer.setDoubleForKey("double", 0.5);
    writer.setBoolForKey("bool", true);
    // The text "1" would read as 1 or true if a getter parsed strings, which makes it a sharper
    // probe than ordinary text.
    writer.setStringForKey("string", "1");
    writer.setDataForKey("data", {1});
    ASSERT_TRUE(writer.flush());
    SettingsStore reader(path_);

    // Every stored value would convert to something other than these defaults, so
    // a getter that converts across types instead of falling back shows up here.
    for (const SettingsStore* s : {&writer, &reader}) {
        // key is a std::string, so the comparisons below compare text; with const char* they would
        // compare addresses.
        for (const std::string key : {"int", "float", "double", "bool", "string", "data", "absent"}) {
            SCOPED_TRACE(key);
            if (key != "bool") {
                EXPECT_FALSE(s->getBoolForKey(key, false));
            }
            if (key != "int") {
                EXPECT_EQ(s->getIntegerForKey(key, -4), -4);
            }
            if (key != "float") {
                EXPECT_EQ(s->getFloatForKey(key, -4.5f), -4.5f);
            }
            if (key != "double") {
                EXPECT_EQ(s->getDoubleForKey(key, -4.5), -4.5);
            }
            if (key != "string") {
                EXPECT_EQ(s->getStringForKey(key, "dflt"), "dflt");
            }
            if (key != "data") {
                // This getter is called without a default: an empty vector stands for both an
                // absent key and a value of another type.
                EXPECT_TRUE(s->getDataForKey(key).empty());
            }
            // A type mismatch hides the value from the getter, not the key from hasKey; "absent"
            // is the one name expected to be missing.
            EXPECT_EQ(s->hasKey(key), key != "absent");
        }
    }
}

TEST_F(SettingsStoreTest, OverwriteAndDeleteReachTheFile) {
    SettingsStore store(path_);
    store.setIntegerForKey("level", 4);
    store.setIntegerForKey("gone", 1);
    ASSERT_TRUE(store.flush());

    store.setStringForKey("level", "four");  // a new type replaces the old value
    store.deleteValueForKey("gone");
    // Deleting an unknown key has to be harmless: the following flush must still succeed.
    store.deleteValueForKey("never-there");
    // "level" is now a string, so the integer getter gives the default -1, and not the old 4.
    EXPECT_EQ(store.getIntegerForKey("level", -1), -1);
    EXPECT_FALSE(store.hasKey("gone"));
    ASSERT_TRUE(store.flush());

    SettingsStore reader(path_);
    EXPECT_EQ(reader.getStringForKey("level"), "four");
    EXPECT_FALSE(reader.hasKey("gone"));
}

// Stores on one path share nothing but the file. The second store reads 100, the flushed value,
// while 250 and "noads" exist just in the first store's memory.
TEST_F(SettingsStoreTest, AnotherStoreOnTheSamePathSeesOnlyFlushedValues) {
    SettingsStore first(path_);
    first.setIntegerForKey("coin", 100);
    ASSERT_TRUE(first.flush());
    first.setIntegerForKey("coin", 250);
    first.setBoolForKey("noads", true);

    SettingsStore second(path_);
    EXPECT_EQ(second.getIntegerForKey("coin", 0), 100);
    EXPECT_FALSE(second.hasKey("noads"));
    EXPECT_EQ(first.getIntegerForKey("coin", 0), 250);
}

TEST_F(SettingsStoreTest, AWriteInterruptedBeforeTheRenameKeepsTheOldFile) {
    SettingsStore store(path_);
    store.setIntegerForKey("coin", 100);
    ASSERT_TRUE(store.flush());
    const std::string before = readFile(path_);

    store.setIntegerForKey("coin", 200);
    // Returning true makes flush() stop after the temporary file is written and before it is
    // renamed over the real one, so flush() reports false.
    SettingsStore::setInterruptBeforeRenameForTesting([] { return true; });
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(exists(path_ + ".tmp"));  // what a crash at that moment leaves
    EXPECT_EQ(readFile(path_), before);

    // A leftover ".tmp" is neither loaded nor reported: the new store reads 100 from the untouched
    // file.
    SettingsStore afterCrash(path_);
    EXPECT_EQ(afterCrash.lastLoadProblem(), "");
    EXPECT_EQ(afterCrash.getIntegerForKey("coin", 0), 100);

    // The next flush that gets through replaces both the file and the leftover.
    SettingsStore::setInterruptBeforeRenameForTesting({});
    // No setter runs between the two flushes, so this one succeeds in saving 200 only if the
    // failed flush kept the change pending.
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(exists(path_ + ".tmp"));
    EXPECT_EQ(SettingsStore(path_).getIntegerForKey("coin", 0), 200);
}

// Reads the file with rapidjson instead of a second store. A format change made in both the
// writing and the loading code would pass the round-trip tests but fail here, where existing files
// would stop loading.
TEST_F(SettingsStoreTest, TheFileIsTheDocumentedJson) {
    SettingsStore store(path_);
    store.setIntegerForKey("coin", 500);
    store.setDataForKey("time_rate", {0, 1, 2, 3});
    ASSERT_TRUE(store.flush());

    rapidjson::Document doc;
    const std::string text = readFile(path_);
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.HasParseError());
    ASSERT_TRUE(doc.IsObject());
    EXPECT_STREQ(doc["format"].GetString(), "glimmerby-settings");
    EXPECT_EQ(doc["version"].GetInt(), 1);
    const auto& values = doc["values"];
    EXPECT_STREQ(values["coin"]["type"].GetString(), "int");
    EXPECT_EQ(values["coin"]["value"].GetInt(), 500);
    EXPECT_STREQ(values["time_rate"]["type"].GetString(), "data");
    // Base64 of 00 01 02 03: the first three bytes give "AAEC", and the single byte left over
    // gives "Aw" plus two padding signs.
    EXPECT_STREQ(values["time_rate"]["value"].GetString(), "AAECAw==");
}

// Covers files that are unusable as a whole. The store must move the bytes aside, log one line,
// act as if empty, and then save and load normally.
TEST_F(SettingsStoreTest, ADamagedFileIsSetAsideAndTheStoreStartsFromDefaults) {
    const std::string good = goodFileBytes();
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    // The cases fail at successive stages: parsing, top-level object, "format", "version",
    // "values". The explicit length 11 keeps the NUL bytes of the first case, and half of a good
    // file leaves its outer object unclosed.
    const std::vector<Case> cases = {
        {"garbage bytes", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11), "not valid JSON"},
        {"truncated", good.substr(0, good.size() / 2), "not valid JSON"},
        {"empty file", "", "not valid JSON"},
        {"array at the top", "[1, 2, 3]", "object"},
        {"another program's file", R"({"coin": 500})", "format"},
        {"newer version", R"({"format": "glimmerby-settings", "version": 2, "values": {}})", "version"},
        {"values not an object", R"({"format": "glimmerby-settings", "version": 1, "values": []})", "values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the count, so the size of 1 expected below belongs to this case alone.
        problems_.clear();
        writeFile(path_, c.bytes);
        const std::string damaged = path_ + ".damaged-1";

        SettingsStore store(path_);
        EXPECT_THAT(store.lastLoadProblem(), HasSubstr(c.problem));
        EXPECT_THAT(store.lastLoadProblem(), HasSubstr(damaged));
        EXPECT_EQ(store.lastDamagedCopy(), damaged);
        // The copy must match byte for byte, and the original path must then be free.
        EXPECT_EQ(readFile(damaged), c.bytes);
        EXPECT_FALSE(exists(path_));
        // In the truncated case the source file held 500 for "coin", so getting 7 also shows that
        // nothing is salvaged from a file that does not parse.
        EXPECT_EQ(store.getIntegerForKey("coin", 7), 7);
        EXPECT_FALSE(store.hasKey("name"));
        ASSERT_EQ(problems_.size(), 1u);
        EXPECT_THAT(problems_[0], HasSubstr(damaged));

        // The store is usable again at once and the next start is clean.
        store.setIntegerForKey("coin", 9);
        ASSERT_TRUE(store.flush());
        SettingsStore next(path_);
        EXPECT_EQ(next.lastLoadProblem(), "");
        EXPECT_EQ(next.getIntegerForKey("coin", 0), 9);

        // Both files go, so the next case starts without a settings file and its copy gets the
        // suffix 1 again; with the old copy in place it would be numbered 2.
        std::remove(damaged.c_str());
        std::remove(path_.c_str());
    }
}

// Nesting a million deep (2 MB) took the whole stack of a recursive parse, under
// the sanitizers too, and the file stayed where it was, so every start crashed.
TEST_F(SettingsStoreTest, AFileNestedTooDeeplyIsSetAsideLikeAnyDamagedFile) {
    constexpr size_t kDepth = 1000000;
    const std::string good = goodFileBytes();
    // The depth is fixed here, so a case chooses just the opening text, the core and the closing
    // text. An empty closing text makes the unclosed case.
    auto nested = [&](const std::string& open, const std::string& inner, const std::string& close) {
        return enginetest::nestedText(kDepth, open, inner, close);
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
        int coinAfter;  // 7: started from defaults
    };
    // Ends with a comma and a space because it goes in front of the entries already in the file.
    const std::string deepEntry =
        "\"deep\": {\"type\": \"string\", \"value\": " + nested("[", "", "]") + "}, ";
    std::string goodWithDeepEntry = good;
    // The searched text is 10 characters long, so adding 10 lands just behind the opening brace of
    // the values. This relies on the store writing no space between the colon and the brace.
    goodWithDeepEntry.insert(goodWithDeepEntry.find("\"values\":{") + 10, deepEntry);
    // Balanced nesting is valid JSON, so the first two cases get past parsing and are refused for
    // their shape. In the last one the depth sits inside a single entry, so that entry alone is
    // dropped and "coin" keeps 500.
    const std::vector<Case> cases = {
        {"arrays", nested("[", "", "]"), "object", 7},
        {"objects", nested("{\"a\":", "0", "}"), "format", 7},
        {"unclosed arrays", nested("[", "", ""), "not valid JSON", 7},
        {"one entry of a good file", goodWithDeepEntry, "1 broken entry (\"deep\")", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path_, c.bytes);
        const std::string damaged = path_ + ".damaged-1";

        SettingsStore store(path_);
        EXPECT_THAT(store.lastLoadProblem(), HasSubstr(c.problem));
        EXPECT_EQ(store.lastDamagedCopy(), damaged);
        EXPECT_EQ(readFile(damaged), c.bytes);
        EXPECT_EQ(store.getIntegerForKey("coin", 7), c.coinAfter);
        EXPECT_FALSE(store.hasKey("deep"));

        // The next start finds a clean file, or none, and does not crash.
        SettingsStore next(path_);
        // In the last case the surviving entries must have been written back during loading, since
        // the test itself does not flush.
        EXPECT_EQ(next.lastLoadProblem(), "");
        EXPECT_EQ(next.getIntegerForKey("coin", 7), c.coinAfter);

        std::remove(damaged.c_str());
        std::remove(path_.c_str());
    }
}

// Damages the same path twice. The first load moves its file to suffix 1, so the second must pick
// the next free number and leave the earlier copy intact.
TEST_F(SettingsStoreTest, DamagedCopiesNeverReplaceEarlierOnes) {
    writeFile(path_, "first damage");
    { SettingsStore store(path_); }
    writeFile(path_, "second damage");
    SettingsStore store(path_);
    EXPECT_EQ(store.lastDamagedCopy(), path_ + ".damaged-2");
    EXPECT_EQ(readFile(path_ + ".damaged-1"), "first damage");
    EXPECT_EQ(readFile(path_ + ".damaged-2"), "second damage");
}

TEST_F(SettingsStoreTest, BrokenEntriesAreDroppedWhileTheGoodOnesSurvive) {
    // Two good entries surround seven bad ones: a character outside the Base64 alphabet, padding
    // before the end, an unknown type, text under "int", a number of 2^32 that would become 0 if
    // cut to 32 bits, 1e300, which is far beyond the float maximum of about 3.4e38, and an entry
    // that is not an object.
    const std::string bytes = R"({"format": "glimmerby-settings", "version": 1, "values": {
        "coin":     {"type": "int", "value": 321},
        "badbase":  {"type": "data", "value": "A*=="},
        "padding":  {"type": "data", "value": "A=AA"},
        "mystery":  {"type": "colour", "value": 1},
        "mismatch": {"type": "int", "value": "12"},
        "toobig":   {"type": "int", "value": 4294967296},
        "huge":     {"type": "float", "value": 1e300},
        "bare":     5,
        "name":     {"type": "string", "value": "Ann"}
    }})";
    writeFile(path_, bytes);

    SettingsStore store(path_);
    EXPECT_EQ(store.getIntegerForKey("coin", 0), 321);
    EXPECT_EQ(store.getStringForKey("name"), "Ann");
    // hasKey is used because a getter's default would look the same for a dropped entry and for
    // one kept under another type.
    for (const char* key : {"badbase", "padding", "mystery", "mismatch", "toobig", "huge", "bare"}) {
        EXPECT_FALSE(store.hasKey(key)) << key;
    }
    EXPECT_THAT(store.lastLoadProblem(), HasSubstr("7 broken entries"));
    EXPECT_THAT(store.lastLoadProblem(), HasSubstr("\"badbase\""));
    // The original stays for recovery by hand; the good entries are already back on disk.
    EXPECT_EQ(readFile(store.lastDamagedCopy()), bytes);
    // No flush was called, so a clean load here shows that the first load itself replaced the
    // damaged file with the good entries.
    SettingsStore next(path_);
    EXPECT_EQ(next.lastLoadProblem(), "");
    EXPECT_EQ(next.getIntegerForKey("coin", 0), 321);
    EXPECT_EQ(next.getStringForKey("name"), "Ann");
}

// The parent directory is missing in one case and is a plain file in the other. A failed flush
// must return false, keep the value and leave no partial file behind.
TEST_F(SettingsStoreTest, FlushFailsWhereNoFileCanBeWritten) {
    writeFile(dir_.file("plain-file"), "x");
    const std::vector<std::string> paths = {
        dir_.file("no-such-dir/settings.json"),
        dir_.file("plain-file/settings.json"),  // a file where a directory should be
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        problems_.clear();
        SettingsStore store(path);
        store.setIntegerForKey("coin", 5);
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(store.getIntegerForKey("coin", 0), 5);  // nothing lost from memory
        EXPECT_FALSE(exists(path));
        EXPECT_FALSE(exists(path + ".tmp"));
        // Counts construction and flush together, so loading from a path without a file must log
        // nothing above Info.
        ASSERT_EQ(problems_.size(), 1u);
        EXPECT_THAT(problems_[0], HasSubstr("not saved"));
    }
}

TEST_F(SettingsStoreTest, WithoutAPathTheStoreIsInMemoryAndWarnsOnce) {
    SettingsStore store;
    EXPECT_EQ(store.getPath(), "");
    store.setIntegerForKey("coin", 5);
    EXPECT_EQ(store.getIntegerForKey("coin", 0), 5);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    // Two failed flushes give one line: the warning is not repeated by the second.
    EXPECT_EQ(problems_.size(), 1u);
}

// A directory is neither moved aside like a damaged file nor replaced by a save, so there is no
// damaged copy, flush() fails and the file inside stays as it was.
TEST_F(SettingsStoreTest, ADirectoryAtThePathIsLeftAloneAndNeverSavedOver) {
    const std::string dirPath = dir_.file("settings.d");
    std::filesystem::create_directory(dirPath);
    writeFile(dirPath + "/keep", "mine");

    SettingsStore store(dirPath);
    EXPECT_THAT(store.lastLoadProblem(), HasSubstr("not a regular file"));
    EXPECT_EQ(store.lastDamagedCopy(), "");
    store.setIntegerForKey("coin", 1);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(readFile(dirPath + "/keep"), "mine");
    EXPECT_FALSE(exists(dirPath + ".tmp"));
}

TEST_F(SettingsStoreTest, ChangingThePathSavesTheOldProfileAndLoadsTheNewOne) {
    const std::string other = dir_.file("profile2.json");
    {
        SettingsStore seed(other);
        seed.setIntegerForKey("coin", 42);
        ASSERT_TRUE(seed.flush());
    }
    SettingsStore store(path_);
    // Left unflushed on purpose: the 7 found at the old path further down can then come just from
    // the save made by setPath().
    store.setIntegerForKey("coin", 7);  // not flushed

    store.setPath(other);
    EXPECT_EQ(store.getPath(), other);
    EXPECT_EQ(store.getIntegerForKey("coin", 0), 42);
    EXPECT_EQ(SettingsStore(path_).getIntegerForKey("coin", 0), 7);

    // The same path again is not a reload: pending values stay.
    store.setIntegerForKey("coin", 43);
    // The file still holds 42, so reading 43 afterwards shows that no reload took place.
    store.setPath(other);
    EXPECT_EQ(store.getIntegerForKey("coin", 0), 43);

    // A store without a file drops what it held (with a warning) when it gets one.
    SettingsStore late;
    late.setIntegerForKey("coin", 1);
    problems_.clear();
    late.setPath(other);
    // 42 is what the file holds. The 43 above is still pending in the other store, and this
    // store's own 1 was dropped.
    EXPECT_EQ(late.getIntegerForKey("coin", 0), 42);
    EXPECT_EQ(problems_.size(), 1u);
}

}  // namespace
