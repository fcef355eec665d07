/*
 * Checks the player's saved data against a real settings file in a temporary directory. A typical
 * test writes what an earlier session left, builds GameData on that store, changes something, and
 * then compares the getters, the listener calls and a second store opened on the same file. The
 * stored values have to be written before GameData is built, because it brings wallet, lives and
 * boosters into range while loading. Time comes from a pinned clock that the tests move by hand,
 * which decides the outcome of the rate prompt.
 */
#include "meta/GameData.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/TempDir.h"

namespace {

using engine::SettingsStore;
using RatePrompt = GameData::RatePrompt;

// The clock counts in seconds, so this is one day in its units.
constexpr int64_t kDay = 86400;
constexpr int64_t kNow = 1'700'000'000;

// Each test runs on a settings file of its own, with the clock pinned.
class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads now_ on every call, so a test moves time simply by assigning to it. It
        // also holds this, which is why TearDown must remove it before the fixture is gone.
        engine::Clock::setOverride([this] { return now_; });
    }
    void TearDown() override { engine::Clock::clearOverride(); }

    // The saved data a new start of the game reads from the same file.
    struct Reopened {
        // The order of these two matters: data works on a plain pointer to the store, and members
        // are destroyed last to first, so data goes before the store it uses.
        std::unique_ptr<SettingsStore> store;
        std::unique_ptr<GameData> data;
    };
    // A new store on the same path knows only what has reached the file, so a value set in store_
    // without a flush is not seen here. Returning the pair by value is fine, since moving the
    // unique_ptrs leaves both objects where they are on the heap.
    Reopened reopen() const {
        Reopened r;
        r.store = std::make_unique<SettingsStore>(path_);
        r.data = std::make_unique<GameData>(r.store.get());
        return r;
    }
    // Writes what an earlier session left in the file.
    void writeStored(const std::function<void(SettingsStore&)>& write) {
        // The flush is needed for reopen(), which reads the file and not store_.
        write(store_);
        ASSERT_TRUE(store_.flush());
    }
    // Wins levels 1 .. top-1 so that top becomes the top level.
    static void winUpTo(GameData& data, int top) {
        while (data.getTopLevel() < top) data.onLevelPass(data.getTopLevel(), 0, 0);
    }

    // Declaration order is initialisation order: the directory must exist before path_ is formed
    // and path_ before the store opens it. On destruction the store goes first and the directory
    // last.
    enginetest::TempDir dir_;
    std::string path_ = dir_.file("settings.json");
    SettingsStore store_{path_};
    int64_t now_ = kNow;
};

TEST_F(GameDataTest, AFreshInstallStartsWithTheFirstStartWallet) {
    GameData data(&store_);
    EXPECT_EQ(data.getTopLevel(), 1);
    EXPECT_EQ(data.getCoin(), 500);
    EXPECT_EQ(data.getEnergy(), 5);  // no life was ever spent
    EXPECT_FALSE(data.isEnergyUnlimited());
    EXPECT_EQ(data.getJobStar(), 0);
    EXPECT_EQ(data.getLastEnergyTime(), 0);
    EXPECT_FALSE(data.isNoAds());
    for (int i = 0; i < GameData::kBoosterCount; ++i) {
        EXPECT_EQ(data.getBoosterCount(BoosterType(i)), 3) << "booster " << i;
        EXPECT_TRUE(data.getBoosterEnabled(BoosterType(i))) << "booster " << i;
    }
    EXPECT_EQ(data.getLevelMaxScore(1), 0);
    EXPECT_EQ(data.getLevelStar(1), 0);
    EXPECT_EQ(data.getTotalStar(1, -1), 0);
    EXPECT_EQ(data.getLastRateLevelId(), 0);
    // Never shown reads as 7 days, which is just the wait that the rate prompt asks for, so a new
    // player is not held back by the time rule.
    EXPECT_EQ(data.getLastRateAbsDays(), 7);
    EXPECT_FALSE(data.isRateClickOk());
    // Loading alone writes nothing.
    EXPECT_FALSE(store_.hasKey("energy"));
    // The defaults exist in memory only. A key stays absent until something saves that value.
    EXPECT_FALSE(store_.hasKey("booster1"));
}

TEST_F(GameDataTest, KeysNameTheBoosterOrLevel) {
    // A key is a word followed by the number of the type or level. Renumbering BoosterType would
    // therefore give players' saved counts to another booster.
    EXPECT_EQ(GameData::getBoosterCountKey(BoosterType::Spoon), "booster4");
    EXPECT_EQ(GameData::getBoosterCountKey(BoosterType::None), "booster0");
    EXPECT_EQ(GameData::getLevelScoreKey(12), "score12");
    EXPECT_EQ(GameData::getLevelStarKey(7), "star7");
}

struct StoredBoosterCase {
    int stored;
    int count;
    bool enabled;
};

TEST_F(GameDataTest, StoredBoosterCountsLoadWithinRange) {
    // Of the negative values only -1 has a meaning, namely not enabled. The others load as 0 and
    // enabled, so a damaged count does not lock a booster.
    const StoredBoosterCase cases[] = {
        {7, 7, true},       {0, 0, true}, {-1, 0, false},  // not yet enabled: kept, reported as none
        {-5, 0, true},                                     // damage reads as none owned
        {INT_MIN, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // booster2 is the key of Bomb, whose enum value is 2.
        writeStored([&](SettingsStore& s) { s.setIntegerForKey("booster2", c.stored); });
        GameData data(&store_);
        EXPECT_EQ(data.getBoosterCount(BoosterType::Bomb), c.count);
        EXPECT_EQ(data.getBoosterEnabled(BoosterType::Bomb), c.enabled);
        // What a save writes back is the loaded count, never below -1.
        data.saveBoosterCount(BoosterType::Bomb);
        // The file keeps the difference that the getter hides: -1 is reported as 0 but written
        // back as -1, while -5 is written back as 0.
        EXPECT_EQ(reopen().store->getIntegerForKey("booster2"), c.enabled ? c.count : -1);
    }
}

struct StoredEnergyCase {
    const char* name;
    // An empty optional means that the key is missing from the file, which is not the same as a
    // stored 0.
    std::optional<int> energy;
    std::optional<std::string> lastTime;
    int expectedEnergy;
    int64_t expectedLastTime;
};

TEST_F(GameDataTest, StoredLivesLoadWithinRangeAndAFirstStartFillsThem) {
    // The time stamp is judged before the count. Without a usable one the lives are filled to 5
    // whatever is stored, so 2 becomes 5. With one, the count is limited to 0 to 5, except for the
    // unlimited value, which passes unchanged. The text 12ab must be refused as a whole and not
    // read as 12.
    const StoredEnergyCase cases[] = {
        {"spent lives are kept", 2, "1699990000", 2, 1699990000},
        {"no time stamp is a first start", 2, std::nullopt, 5, 0},
        {"a zero time stamp is a first start", 0, "0", 5, 0},
        {"an unreadable time stamp counts as never set", 1, "12ab", 5, 0},
        {"unlimited stays unlimited", GameData::kUnlimitedEnergy, "1699990000", GameData::kUnlimitedEnergy,
         1699990000},
        {"too many lives come down to 5", 9, "1699990000", 5, 1699990000},
        {"negative lives come up to 0", -3, "1699990000", 0, 1699990000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeStored([&](SettingsStore& s) {
            // All rows share one store, so both keys are removed first. Otherwise a row without a
            // time stamp would load the one from the row before.
            s.deleteValueForKey("energy");
            s.deleteValueForKey("lasttime");
            if (c.energy) s.setIntegerForKey("energy", *c.energy);
            if (c.lastTime) s.setStringForKey("lasttime", *c.lastTime);
        });
        GameData data(&store_);
        EXPECT_EQ(data.getEnergy(), c.expectedEnergy);
        EXPECT_EQ(data.getLastEnergyTime(), c.expectedLastTime);
    }
}

TEST_F(GameDataTest, DamagedWalletAndProgressLoadWithinRange) {
    writeStored([](SettingsStore& s) {
        // Each value lies outside its range and should come to the nearest end: coins and job
        // stars to 0, the top level to 1 because levels count from 1, and stars to 3 or 0.
        s.setIntegerForKey("coin", -40);
        s.setIntegerForKey("jobstar", -2);
        s.setIntegerForKey("toplevel", 0);
        s.setIntegerForKey("star3", 7);
        s.setIntegerForKey("star4", -1);
        s.setBoolForKey("noads", true);
    });
    GameData data(&store_);
    EXPECT_EQ(data.getCoin(), 0);
    EXPECT_EQ(data.getJobStar(), 0);
    EXPECT_EQ(data.getTopLevel(), 1);
    EXPECT_EQ(data.getLevelStar(3), 3);
    EXPECT_EQ(data.getLevelStar(4), 0);
    EXPECT_TRUE(data.isNoAds());
}

struct WalletCase {
    const char* name;
    int start;
    int delta;
    int expected;
};

// Coins and job stars follow the same rule: never below 0, never past the largest int.
TEST_F(GameDataTest, CoinsAndJobStarsClampAndTellTheirListener) {
    // The large values are here for the arithmetic. INT_MAX - 10 plus 450000 does not fit an int,
    // so the sum must be checked or formed in a wider type before it is limited, and INT_MIN has
    // no positive counterpart in an int that a spend could be turned into.
    const WalletCase cases[] = {
        {"earn", 500, 900, 1400},
        {"spend", 500, -400, 100},
        {"spend more than owned", 500, -600, 0},
        {"spend at zero", 0, -1, 0},
        {"the smallest int", 10, INT_MIN, 0},
        {"no overflow past the largest int", INT_MAX - 10, 450000, INT_MAX},
        {"the largest int on the largest int", INT_MAX, INT_MAX, INT_MAX},
        {"zero just reports", 321, 0, 321},
    };
    // Pointers to members let the same rows run over both counters. The listener is a pointer to a
    // data member, so it is assigned through the object, while the two functions need parentheses
    // around the .* expression before they can be called.
    struct Counter {
        const char* key;
        void (GameData::*plus)(int);
        int (GameData::*get)() const;
        std::function<void(int)> GameData::*listener;
    };
    const Counter counters[] = {
        {"coin", &GameData::plusCoin, &GameData::getCoin, &GameData::coinListener},
        {"jobstar", &GameData::plusJobStar, &GameData::getJobStar, &GameData::jobStarListener},
    };
    for (const auto& counter : counters) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(counter.key) + ": " + c.name);
            // The starting amount goes through the file and not through plusCoin, so the listener
            // below hears the tested change alone.
            writeStored([&](SettingsStore& s) { s.setIntegerForKey(counter.key, c.start); });
            GameData data(&store_);
            ASSERT_EQ((data.*counter.get)(), c.start);
            std::vector<int> heard;
            // No row expects -1, so a listener that never ran cannot pass for one that saw the
            // right value.
            int storedWhenHeard = -1;
            data.*counter.listener = [&](int value) {
                heard.push_back(value);
                // The file is opened again from inside the listener, which catches the state at
                // the moment of the call and not after plus has returned.
                storedWhenHeard = reopen().store->getIntegerForKey(counter.key, -1);
            };
            (data.*counter.plus)(c.delta);
            EXPECT_EQ((data.*counter.get)(), c.expected);
            // Exactly one call is expected, with the new total and not the delta, also when the
            // change was cut short or was 0.
            EXPECT_EQ(heard, std::vector<int>{c.expected});
            EXPECT_EQ(storedWhenHeard, c.expected) << "saved and flushed before the listener runs";
        }
    }
}

TEST_F(GameDataTest, LivesStayWithinZeroToFiveOrUnlimited) {
    constexpr int kUnlimited = GameData::kUnlimitedEnergy;
    // Two deltas are commands and not amounts: kUnlimitedEnergy grants unlimited lives and
    // kRefillEnergy sets 5, even from unlimited. They must be recognised before any adding. Other
    // deltas are added and limited, so 4 + 3 gives 5, and they do nothing while lives are
    // unlimited.
    const WalletCase cases[] = {
        {"three more at four fill up", 4, 3, 5},
        {"one less at zero stays zero", 0, -1, 0},
        {"a level start takes one", 5, -1, 4},
        {"one less while unlimited stays unlimited", kUnlimited, -1, kUnlimited},
        {"one more while unlimited stays unlimited", kUnlimited, 1, kUnlimited},
        {"the unlimited delta grants unlimited", 2, kUnlimited, kUnlimited},
        {"the refill delta fills up", 1, GameData::kRefillEnergy, 5},
        {"the refill delta ends unlimited", kUnlimited, GameData::kRefillEnergy, 5},
        {"a huge gain does not wrap", 1, INT_MAX - 1, 5},
        {"the smallest int empties", 5, INT_MIN, 0},
        {"zero just reports", 3, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeStored([&](SettingsStore& s) {
            s.setIntegerForKey("energy", c.start);
            // Without a time stamp the constructor would take this for a first start and fill the
            // lives to 5, and the starting value of the row would be lost.
            s.setStringForKey("lasttime", "1699990000");
        });
        GameData data(&store_);
        ASSERT_EQ(data.getEnergy(), c.start);
        std::vector<int> heard;
        data.energyListener = [&](int value) {
            heard.push_back(value);
            // A listener may ask the object itself, so the new value has to be in place before the
            // call.
            EXPECT_EQ(data.getEnergy(), value);
        };
        data.plusEnergy(c.delta);
        EXPECT_EQ(data.getEnergy(), c.expected);
        EXPECT_EQ(data.isEnergyUnlimited(), c.expected == kUnlimited);
        EXPECT_EQ(heard, std::vector<int>{c.expected});
        // The default of -1 is not expected by any row, so a missing key fails here.
        EXPECT_EQ(reopen().store->getIntegerForKey("energy", -1), c.expected);
    }
}

struct BoosterOpCase {
    const char* name;
    std::optional<int> stored;  // none: a fresh install (3)
    std::function<void(GameData&)> op;
    int count;
    bool enabled;
    int listenerCalls;
    std::optional<int> saved;  // what the file holds afterwards; none: never written
};

TEST_F(GameDataTest, BoosterCountsChangeWithinRangeAndTellTheirListener) {
    constexpr BoosterType kSpoon = BoosterType::Spoon;
    // A call that cannot change the count stays silent. Spending at 0 or while not enabled leaves
    // the stored value, and adding 0 or less does not even write the key. Buying three from -1
    // gives 3 and not 2, because -1 is a marker and no amount. Enabling turns -1 into 0 and grants
    // no booster.
    const BoosterOpCase cases[] = {
        {"spend one", std::nullopt, [](GameData& d) { d.decBoosterCount(kSpoon); }, 2, true, 1, 2},
        {"spend at zero", 0, [](GameData& d) { d.decBoosterCount(kSpoon); }, 0, true, 0, 0},
        {"spend while not enabled", -1, [](GameData& d) { d.decBoosterCount(kSpoon); }, 0, false, 0, -1},
        {"buy three", std::nullopt, [](GameData& d) { d.plusBoosterCount(kSpoon, 3); }, 6, true, 1, 6},
        {"buying enables", -1, [](GameData& d) { d.plusBoosterCount(kSpoon, 3); }, 3, true, 1, 3},
        {"add zero", std::nullopt, [](GameData& d) { d.plusBoosterCount(kSpoon, 0); }, 3, true, 0,
         std::nullopt},
        {"add a negative amount", std::nullopt, [](GameData& d) { d.plusBoosterCount(kSpoon, -2); }, 3, true,
         0, std::nullopt},
        {"no overflow past the largest int", INT_MAX - 1, [](GameData& d) { d.plusBoosterCount(kSpoon, 5); },
         INT_MAX, true, 1, INT_MAX},
        {"enable", -1, [](GameData& d) { d.setBoosterEnabled(kSpoon); }, 0, true, 1, 0},
        {"enable an enabled one", 4, [](GameData& d) { d.setBoosterEnabled(kSpoon); }, 4, true, 0, 4},
        {"save keeps not enabled", -1, [](GameData& d) { d.saveBoosterCount(kSpoon); }, 0, false, 0, -1},
        {"save a fresh count", std::nullopt, [](GameData& d) { d.saveBoosterCount(kSpoon); }, 3, true, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeStored([&](SettingsStore& s) {
            // The row before has left its result under this key. Removing it makes an empty stored
            // value a fresh install with the default of 3.
            s.deleteValueForKey("booster4");
            if (c.stored) s.setIntegerForKey("booster4", *c.stored);
        });
        GameData data(&store_);
        int calls = 0;
        int otherCalls = 0;
        // Booster listeners take no argument, so a screen has to read the count itself. They are
        // kept per type, with the enum value as index.
        data.boosterListeners[int(kSpoon)] = [&] {
            ++calls;
            EXPECT_EQ(data.getBoosterCount(kSpoon), c.count) << "the count changes before the listener";
        };
        // The listener of another booster is watched too, since a change to Spoon must not reach
        // it.
        data.boosterListeners[int(BoosterType::Linear)] = [&] { ++otherCalls; };
        c.op(data);
        EXPECT_EQ(data.getBoosterCount(kSpoon), c.count);
        EXPECT_EQ(data.getBoosterEnabled(kSpoon), c.enabled);
        EXPECT_EQ(calls, c.listenerCalls);
        EXPECT_EQ(otherCalls, 0);
        const auto file = reopen();
        if (c.saved) {
            // The default of -99 tells a missing key from a stored -1, which is a valid result
            // here.
            EXPECT_EQ(file.store->getIntegerForKey("booster4", -99), *c.saved);
        } else {
            EXPECT_FALSE(file.store->hasKey("booster4"));
        }
    }
}

TEST_F(GameDataTest, ABoosterTypeOutsideTheCatalogueChangesNothing) {
    std::vector<std::string> warnings;
    // setLogSink returns the sink it replaces, which is kept so that it can be put back.
    const auto previous = engine::setLogSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Warning) warnings.push_back(line);
    });
    GameData data(&store_);
    // These numbers would index outside the per-booster arrays, so each call has to check the type
    // first. 5 is the nearest miss, one past Spoon.
    for (const BoosterType bad : {BoosterType(5), BoosterType(-1), BoosterType(1000)}) {
        SCOPED_TRACE(int(bad));
        data.plusBoosterCount(bad, 3);
        data.decBoosterCount(bad);
        data.setBoosterEnabled(bad);
        data.saveBoosterCount(bad);
        EXPECT_EQ(data.getBoosterCount(bad), 0);
        EXPECT_FALSE(data.getBoosterEnabled(bad));
        EXPECT_FALSE(store_.hasKey(GameData::getBoosterCountKey(bad)));
    }
    // The sink writes to a local vector, so it has to be replaced before the test returns.
    engine::setLogSink(previous);
    EXPECT_FALSE(warnings.empty());
    // The valid boosters still have their first-start count, so no call spilled over to a
    // neighbour.
    for (int i = 0; i < GameData::kBoosterCount; ++i) EXPECT_EQ(data.getBoosterCount(BoosterType(i)), 3);
}

TEST_F(GameDataTest, ListenersMayBeEmptyReplacedOrClearThemselves) {
    GameData data(&store_);
    // Nothing assigned: every change still happens.
    data.plusCoin(5);
    data.plusJobStar(1);
    data.plusEnergy(-1);
    data.decBoosterCount(BoosterType::Linear);
    EXPECT_EQ(data.getCoin(), 505);
    EXPECT_EQ(data.getJobStar(), 1);
    EXPECT_EQ(data.getEnergy(), 4);
    EXPECT_EQ(data.getBoosterCount(BoosterType::Linear), 2);

    // Assigning replaces the previous listener.
    int first = 0;
    int second = 0;
    data.coinListener = [&](int) { ++first; };
    data.coinListener = [&](int) { ++second; };
    // A change of 0 leaves the coins alone but still reports, which makes it a plain way to
    // trigger the listener.
    data.plusCoin(0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // A screen that goes away from inside its own listener.
    int calls = 0;
    data.boosterListeners[int(BoosterType::Spoon)] = [&] {
        // The counter goes up before the clearing on purpose. Assigning nullptr can destroy the
        // running lambda together with its captures, so nothing after that assignment may use
        // them.
        ++calls;
        data.boosterListeners[int(BoosterType::Spoon)] = nullptr;
    };
    data.decBoosterCount(BoosterType::Spoon);
    data.decBoosterCount(BoosterType::Spoon);
    // Both spends count, 3 - 2 = 1, but only the first is heard, as the listener was gone by the
    // second.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(data.getBoosterCount(BoosterType::Spoon), 1);
}

struct LevelPassCase {
    const char* name;
    int top;
    int level;
    // The two prior values are what the file holds for this level before it is passed.
    int priorScore;
    int priorStars;
    int score;
    int stars;
    int expectedTop;
    int expectedScore;
    int expectedStars;
};

TEST_F(GameDataTest, PassingALevelKeepsTheBestAndAdvancesOnlyFromTheTop) {
    // Score and stars each keep their own best: 900 points with 1 star, replayed with 100 points
    // and 2 stars, leaves 900 and 2. The top level moves by one, and only when the level passed is
    // the top level itself, so passing 12 with the top at 9 leaves 9. Five stars are limited to 3
    // before they are stored.
    const LevelPassCase cases[] = {
        {"the top level advances", 4, 4, 0, 0, 1200, 2, 5, 1200, 2},
        {"replaying an older level improves it", 9, 7, 800, 1, 1500, 3, 9, 1500, 3},
        {"a worse replay keeps the best", 9, 7, 1500, 3, 800, 1, 9, 1500, 3},
        {"a better score alone", 9, 7, 800, 3, 900, 1, 9, 900, 3},
        {"more stars alone", 9, 7, 900, 1, 100, 2, 9, 900, 2},
        {"five stars store three", 3, 3, 0, 0, 10, 5, 4, 10, 3},
        {"negative stars change nothing", 3, 2, 10, 1, 5, -2, 3, 10, 1},
        {"a level beyond the top does not move it", 9, 12, 0, 0, 50, 1, 9, 50, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeStored([&](SettingsStore& s) {
            s.setIntegerForKey("toplevel", c.top);
            s.setIntegerForKey(GameData::getLevelScoreKey(c.level), c.priorScore);
            s.setIntegerForKey(GameData::getLevelStarKey(c.level), c.priorStars);
        });
        GameData data(&store_);
        data.onLevelPass(c.level, c.score, c.stars);
        EXPECT_EQ(data.getTopLevel(), c.expectedTop);
        EXPECT_EQ(data.getLevelMaxScore(c.level), c.expectedScore);
        EXPECT_EQ(data.getLevelStar(c.level), c.expectedStars);
        // One flush took all of it to the file.
        const auto file = reopen();
        EXPECT_EQ(file.data->getTopLevel(), c.expectedTop);
        EXPECT_EQ(file.data->getLevelMaxScore(c.level), c.expectedScore);
        // The raw number is read here because getLevelStar limits what it returns and would hide a
        // 5 written to the file.
        EXPECT_EQ(file.store->getIntegerForKey(GameData::getLevelStarKey(c.level)), c.expectedStars);
    }
}

TEST_F(GameDataTest, PassingALevelDoesNotTouchTheWallet) {
    GameData data(&store_);
    int heard = 0;
    data.coinListener = [&](int) { ++heard; };
    data.energyListener = [&](int) { ++heard; };
    data.jobStarListener = [&](int) { ++heard; };
    data.onLevelPass(1, 5000, 3);
    // Passing a level records progress only. A caller that wants to pay a reward has to call the
    // plus functions itself.
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(data.getCoin(), 500);
    EXPECT_EQ(data.getEnergy(), 5);
    EXPECT_EQ(data.getJobStar(), 0);
}

TEST_F(GameDataTest, StarsAreClampedBothWaysAndSummedOverARange) {
    GameData data(&store_);
    // The levels are passed with 0 stars, so the sums below come only from the stars set here. It
    // ends with levels 1 to 3 passed and 4 as the top level.
    winUpTo(data, 4);
    data.setLevelStar(1, 3);
    data.setLevelStar(2, 9);   // written as 3
    data.setLevelStar(3, -4);  // written as 0
    data.setLevelStar(4, 2);   // the top level itself counts too
    data.setLevelStar(5, 1);   // beyond the top level
    // Reading the store directly shows that the limit is applied when writing, not just when a
    // getter reads.
    EXPECT_EQ(store_.getIntegerForKey("star2"), 3);
    EXPECT_EQ(store_.getIntegerForKey("star3"), 0);

    struct Range {
        int first;
        int last;
        int total;
    };
    // The levels hold 3, 3, 0, 2 and 1 stars. A last level of -1 stands for the top level, giving
    // 3 + 3 + 0 + 2 = 8, while an explicit 5 goes past the top and gives 9. A last level of 0 is
    // an empty range and not another way to say -1.
    const Range ranges[] = {
        {1, -1, 8},                                   // up to the top level, 4
        {1, 5, 9},  {2, 2, 3}, {3, 3, 0}, {5, 4, 0},  // last before first
        {1, 0, 0},
    };
    for (const auto& r : ranges)
        EXPECT_EQ(data.getTotalStar(r.first, r.last), r.total) << r.first << ".." << r.last;
}

TEST_F(GameDataTest, ClearTakesProgressBackToTheFirstLevelOnly) {
    GameData data(&store_);
    winUpTo(data, 6);
    data.setLevelMaxScore(2, 700);
    data.plusCoin(100);
    // Clearing resets the top level alone and saves at once. Best scores and coins stay, so an old
    // best still counts when the level is played again.
    data.clear();
    EXPECT_EQ(data.getTopLevel(), 1);
    EXPECT_EQ(data.getLevelMaxScore(2), 700);
    EXPECT_EQ(data.getCoin(), 600);
    EXPECT_EQ(reopen().data->getTopLevel(), 1);
}

TEST_F(GameDataTest, ASecondStartReadsWhatTheFirstSaved) {
    {
        // The inner scope ends the first session before the file is opened again, as between two
        // starts of the game.
        GameData data(&store_);
        winUpTo(data, 3);
        data.onLevelPass(3, 4200, 2);
        data.plusCoin(-150);
        data.plusJobStar(3);
        // The next start needs this time stamp. Without it the lives would be filled to 5 and the
        // two spent below would come back.
        data.setLastEnergyTime(kNow);
        data.plusEnergy(-2);
        data.decBoosterCount(BoosterType::Rainbow);
        data.plusBoosterCount(BoosterType::Linear, 3);
        data.setNoAds();
        // These write without a flush; the next save takes them along.
        data.markRateDialogShown();
        data.clickRateOk();
        // A change of 0 still saves and flushes, and this carries the rate values written above
        // into the file.
        data.plusCoin(0);
    }
    // The rate dialog was marked at kNow, so this is what makes the next session count 8 days.
    now_ += 8 * kDay;
    const auto next = reopen();
    const GameData& data = *next.data;
    EXPECT_EQ(data.getTopLevel(), 4);
    EXPECT_EQ(data.getLevelMaxScore(3), 4200);
    EXPECT_EQ(data.getLevelStar(3), 2);
    // Start values and changes add up across the file: 500 - 150 = 350 coins, 5 - 2 = 3 lives, 3 +
    // 3 = 6 of Linear.
    EXPECT_EQ(data.getCoin(), 350);
    EXPECT_EQ(data.getJobStar(), 3);
    EXPECT_EQ(data.getLastEnergyTime(), kNow);
    EXPECT_EQ(data.getEnergy(), 3);  // a time stamp exists, so no first-start refill
    EXPECT_EQ(data.getBoosterCount(BoosterType::Rainbow), 2);
    EXPECT_EQ(data.getBoosterCount(BoosterType::Linear), 6);
    EXPECT_EQ(data.getBoosterCount(BoosterType::Bomb), 3);
    EXPECT_TRUE(data.isNoAds());
    // Marking the dialog stored the top level of that moment, which was 4 after level 3 had been
    // passed.
    EXPECT_EQ(data.getLastRateLevelId(), 4);
    EXPECT_EQ(data.getLastRateAbsDays(), 8);
    EXPECT_TRUE(data.isRateClickOk());
    // The energy time is kept as decimal text, unlike the time of the rate prompt, which is stored
    // as bytes.
    EXPECT_EQ(next.store->getStringForKey("lasttime"), "1700000000");
}

TEST_F(GameDataTest, TheRatePromptTimeIsStoredAsEightRawBytesOfTheClock) {
    GameData data(&store_);
    data.setRateAbsDays();
    const std::vector<uint8_t> bytes = store_.getDataForKey("time_rate");
    ASSERT_EQ(bytes.size(), 8u);
    int64_t stamped = 0;
    // The bytes are the number as it lies in memory, in the machine's own byte order. memcpy is
    // used because reading an int64_t through a pointer into a byte vector would break the
    // aliasing rules.
    std::memcpy(&stamped, bytes.data(), sizeof stamped);
    EXPECT_EQ(stamped, kNow);

    struct Later {
        int64_t seconds;
        int days;
    };
    // Days are whole days: one second short of a day is 0, and one second short of seven is 6. A
    // clock set back a day gives -1, so callers must expect negative values.
    const Later laters[] = {
        {0, 0}, {kDay - 1, 0}, {kDay, 1}, {7 * kDay - 1, 6}, {14 * kDay, 14}, {-kDay, -1},
    };
    for (const auto& l : laters) {
        now_ = kNow + l.seconds;
        EXPECT_EQ(data.getLastRateAbsDays(), l.days) << l.seconds << " s later";
    }

    // Anything else under the key counts as never shown; so does a stamp so far
    // off that the difference would not fit.
    store_.setDataForKey("time_rate", {1, 2, 3});
    // Three bytes are not the size of a time stamp, so the answer is the same 7 as for a missing
    // key.
    EXPECT_EQ(data.getLastRateAbsDays(), 7);
    const int64_t farPast = INT64_MIN;
    std::vector<uint8_t> far(8);
    std::memcpy(far.data(), &farPast, 8);
    store_.setDataForKey("time_rate", far);
    // kNow minus INT64_MIN is larger than an int64_t can hold, so this has to be caught before
    // subtracting. The answer is the longest possible wait, which holds nothing back.
    EXPECT_EQ(data.getLastRateAbsDays(), INT_MAX);
}

struct RateCase {
    const char* name;
    int top;
    std::optional<int64_t> shownSecondsAgo;  // none: never shown
    bool rated;
    int lastRateLevel;
    RatePrompt expected;
};

TEST_F(GameDataTest, TheRatePromptNeedsLevelSixteenAndAWeekOrFiftyLevels) {
    // The dialog needs level 16 and one of two waits: 7 days since it was last shown, or 14 once
    // rated, or else 50 levels. With the last one at level 16, level 66 passes and 65 does not.
    // Where the dialog is refused, level 6 and up still get the host pop-up, and level 5 gets
    // nothing.
    const RateCase cases[] = {
        {"never shown, level 16", 16, std::nullopt, false, 0, RatePrompt::RateDialog},
        {"never shown, level 15", 15, std::nullopt, false, 0, RatePrompt::HostPopup},
        {"level 6 gets the host pop-up", 6, std::nullopt, false, 0, RatePrompt::HostPopup},
        {"level 5 gets nothing", 5, std::nullopt, false, 0, RatePrompt::None},
        {"shown six days ago", 20, 7 * kDay - 1, false, 16, RatePrompt::HostPopup},
        {"shown a week ago", 20, 7 * kDay, false, 16, RatePrompt::RateDialog},
        {"rated, a week ago", 20, 7 * kDay, true, 16, RatePrompt::HostPopup},
        {"rated, just under two weeks ago", 20, 14 * kDay - 1, true, 16, RatePrompt::HostPopup},
        {"rated, two weeks ago", 20, 14 * kDay, true, 16, RatePrompt::RateDialog},
        {"fifty levels since, yesterday", 66, kDay, true, 16, RatePrompt::RateDialog},
        {"forty-nine levels since, yesterday", 65, kDay, true, 16, RatePrompt::HostPopup},
        {"clock gone back", 20, -30 * kDay, false, 16, RatePrompt::HostPopup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeStored([&](SettingsStore& s) {
            s.setIntegerForKey("toplevel", c.top);
            s.setBoolForKey("rateok", c.rated);
            s.setIntegerForKey("lastratelevelid", c.lastRateLevel);
            // Not every row sets a stamp, so the one from the row before must go, or never shown
            // would not be tested.
            s.deleteValueForKey("time_rate");
        });
        GameData data(&store_);
        if (c.shownSecondsAgo) {
            // setRateAbsDays can only stamp the present, so the clock is moved to the wanted
            // moment and back again. A negative age puts the stamp in the future, as after a clock
            // set back.
            now_ = kNow - *c.shownSecondsAgo;
            data.setRateAbsDays();
            now_ = kNow;
        }
        EXPECT_EQ(data.getRatePrompt(), c.expected);
    }
}

TEST_F(GameDataTest, ShowingTheRateDialogHoldsItBackForAWeek) {
    GameData data(&store_);
    winUpTo(data, 16);
    ASSERT_EQ(data.getRatePrompt(), RatePrompt::RateDialog);
    // This stores both the level and the time, so the wait in days and the wait in levels start
    // over together.
    data.markRateDialogShown();
    EXPECT_EQ(data.getLastRateLevelId(), 16);
    EXPECT_EQ(data.getLastRateAbsDays(), 0);
    EXPECT_EQ(data.getRatePrompt(), RatePrompt::HostPopup);
    now_ += 7 * kDay;
    EXPECT_EQ(data.getRatePrompt(), RatePrompt::RateDialog);
    // Seven days are enough only while not rated. Rating raises the wait to 14, so at the same
    // moment the dialog gives way to the host pop-up.
    data.clickRateOk();
    EXPECT_EQ(data.getRatePrompt(), RatePrompt::HostPopup);
}

TEST_F(GameDataTest, TheGameInstanceIsCreatedOnceAndCanBeReplacedForTests) {
    writeStored([](SettingsStore& s) { s.setIntegerForKey("coin", 1234); });
    // This makes getInstance work on the store of the fixture, so the shared instance sees the
    // 1234 coins written above.
    GameData::resetForTesting(&store_);
    GameData* first = GameData::getInstance();
    EXPECT_EQ(GameData::getInstance(), first);
    EXPECT_EQ(first->getCoin(), 1234);
    first->plusCoin(-34);

    // A fresh instance on the same store reads what the previous one left.
    GameData::resetForTesting(&store_);
    // The new instance gets 1234 - 34 = 1200 from the store, as plusCoin had saved it.
    EXPECT_EQ(GameData::getInstance()->getCoin(), 1200);

    // Deleting it directly clears the instance as well.
    delete GameData::getInstance();
    // Had the delete left the instance pointer set, this call would meet an object that is already
    // freed.
    GameData::resetForTesting(&store_);
    // The instance must not outlive this test, because it works on store_, which goes away with
    // the fixture.
    GameData::destroyInstance();
    GameData::destroyInstance();  // twice is harmless
}

}  // namespace
