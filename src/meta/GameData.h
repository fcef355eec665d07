// The player's saved progress and wallet: the highest level that may be opened,
// the best score and stars of every level, the boosters owned, lives, coins, job
// stars, the time of the last life change, the ad-free purchase and the
// bookkeeping of the rate prompt.
//
// Every value lives in the settings store; GameData keeps a working copy of the
// often used ones, writes through on every change and tells the screens through
// the public listeners, which the screens assign directly (an empty listener is
// simply not called). Listeners run after the new value is in memory and saved.
//
// Ownership: one process-wide instance, created on the first getInstance() and
// deleted at shutdown (destroyInstance(), or deleting it: the destructor clears
// the instance pointer and the listeners). GameData does not own the store; the
// store must outlive it. Main thread only, except getTopLevel() and isNoAds(),
// which the host asks from its own threads (GGBridge): those two values are
// atomic, so they are read there without a lock while the game changes them.
//
// Invariants kept on load and on every change: coins and job stars never below 0,
// lives 0..5 or kUnlimitedEnergy, a booster count 0 or more or -1 ("not yet
// enabled"), stars of a level 0..3, the top level at least 1. Sums that would
// pass the largest int stop there instead of wrapping.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "level/CandyTypes.h"

namespace engine {
class SettingsStore;
}

class GameData {
public:
    // Lives when full.
    static constexpr int kMaxEnergy = 5;
    // Lives value meaning "unlimited"; also the plusEnergy delta that grants it.
    static constexpr int kUnlimitedEnergy = 2147483647;
    // plusEnergy delta that refills to full and ends the unlimited state.
    static constexpr int kRefillEnergy = -2147483647;
    // One count per BoosterType value, None included.
    static constexpr int kBoosterCount = 5;
    // A booster count meaning "not yet enabled for the player".
    static constexpr int kBoosterDisabled = -1;
    static constexpr int kMaxStars = 3;

    // What the level map should do once its entering transition has finished.
    enum class RatePrompt {
        None,        // nothing
        RateDialog,  // show our rate dialog, then call markRateDialogShown()
        HostPopup,   // ask the host to show its own pop-up window
    };

    // The game's instance on the game's settings store, created on first call.
    static GameData* getInstance();
    // Deletes the game's instance; the next getInstance() builds a new one.
    static void destroyInstance();
    // Tests: replaces the game's instance by a fresh one loaded from store (the
    // game's own store when null). The store must outlive the instance.
    static void resetForTesting(engine::SettingsStore* store);

    // Loads everything from store (the game's own store when null).
    explicit GameData(engine::SettingsStore* store);
    ~GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // ---- keys ----
    static std::string getBoosterCountKey(BoosterType type);  // "booster<type>"
    static std::string getLevelScoreKey(int level);           // "score<level>"
    static std::string getLevelStarKey(int level);            // "star<level>"

    // ---- progress ----
    // Highest level the player may open (1-based).
    int getTopLevel() const { return topLevel; }
    // Back to a first start's progress: top level 1, saved. Scores, stars and the
    // wallet stay.
    void clear();
    // Records a won level: advances the top level when this was the top level,
    // keeps the better score and stars (stars clamped to 0..3), one flush.
    void onLevelPass(int level, int score, int stars);
    // Best score of a level; 0 when never passed. The setter does not flush.
    int getLevelMaxScore(int level) const;
    void setLevelMaxScore(int level, int score);
    // Best stars of a level, 0..3 both ways. The setter does not flush.
    int getLevelStar(int level) const;
    void setLevelStar(int level, int stars);
    // Stars of levels first..last inclusive; last -1 means the top level; 0 when
    // last < first.
    int getTotalStar(int first, int last) const;

    // ---- boosters (a type outside 0..4 reads as 0 / not enabled and changes nothing) ----
    bool getBoosterEnabled(BoosterType type) const;
    // Enables a booster the player did not have yet (count -1 -> 0), saves, calls its listener.
    void setBoosterEnabled(BoosterType type);
    // Saves the booster's current count.
    void saveBoosterCount(BoosterType type);
    // Pieces owned; a not yet enabled booster reports 0.
    int getBoosterCount(BoosterType type) const;
    // Spends one piece when there is one: saves and calls the booster's listener.
    void decBoosterCount(BoosterType type);
    // Adds n >= 1 pieces (enabling the booster): saves and calls the listener.
    // Nothing happens for n < 1.
    void plusBoosterCount(BoosterType type, int n);

    // ---- lives, coins, job stars (each saves, flushes and calls its listener, also for 0) ----
    int getEnergy() const { return energy; }
    bool isEnergyUnlimited() const { return energy == kUnlimitedEnergy; }
    // kUnlimitedEnergy grants unlimited lives; kRefillEnergy refills to 5 (and ends
    // unlimited); any other delta leaves unlimited alone or clamps to 0..5.
    void plusEnergy(int delta);
    int getCoin() const { return coin; }
    // Coins never go below 0 nor past the largest int.
    void plusCoin(int delta);
    int getJobStar() const { return jobStar; }
    void plusJobStar(int delta);

    // Seconds since the epoch of the last life spent or regained; 0 when never set.
    int64_t getLastEnergyTime() const { return lastEnergyTime; }
    // Saves the time stamp (as decimal text) and flushes.
    void setLastEnergyTime(int64_t seconds);

    // ---- ads ----
    // Marks the ad-free purchase, saved and flushed.
    void setNoAds();
    bool isNoAds() const { return noAds; }

    // ---- rate prompt (the setters do not flush) ----
    // Top level at the last showing of the rate dialog; 0 when never shown.
    int getLastRateLevelId() const;
    void setRateLevelId(int levelId);
    // Whole days since the rate dialog was last shown (engine::Clock); 7 when it
    // never was. Negative when the clock has gone back since.
    int getLastRateAbsDays() const;
    // Stamps "now" (engine::Clock) as the last showing of the rate dialog.
    void setRateAbsDays();
    // Whether the player ever pressed the rate button.
    bool isRateClickOk() const;
    void clickRateOk();
    // The decision the level map takes after entering: our rate dialog from level
    // 16 on when a week has passed since the last showing (two weeks once the
    // player has rated) or 50 levels were won since; otherwise from level 6 on the
    // host's pop-up window.
    [[nodiscard]] RatePrompt getRatePrompt() const;
    // Records a showing of the rate dialog: now, and the current top level.
    void markRateDialogShown();

    // ---- listeners (public: the screens assign them) ----
    // Per BoosterType value, called after that booster's count changed.
    std::function<void()> boosterListeners[kBoosterCount];
    // Called with the new value after each change.
    std::function<void(int)> energyListener;
    std::function<void(int)> coinListener;
    std::function<void(int)> jobStarListener;

private:
    static bool isBoosterIndex(BoosterType type);
    // Writes a booster's count to the store and flushes.
    void storeBoosterCount(int index);
    // Flushes the store; a failure is logged by the store and the values stay in
    // memory for the next flush.
    void flushStore();
    void notifyBooster(int index) const;
    static void notify(const std::function<void(int)>& listener, int value);

    static GameData* _instance;

    engine::SettingsStore* store;
    std::atomic<int> topLevel = 1;
    int boosterCounts[kBoosterCount] = {};
    int energy = 0;
    int coin = 0;
    int jobStar = 0;
    int64_t lastEnergyTime = 0;
    std::atomic<bool> noAds = false;
};
