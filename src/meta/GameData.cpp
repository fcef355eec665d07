/*
 * Loads the player's progress and wallet from the settings store, repairs values out of range, and
 * keeps working copies in memory. A change to the wallet or a booster takes one path: compute and
 * clamp in memory, write the key, flush, then call the listener, so a listener finds the new value
 * already in place. Scores, stars and the rate prompt's values have no copy here and are read from
 * the store on each request. Their setters leave the flush to the caller or to a later change.
 */
#include "meta/GameData.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

namespace {

constexpr const char* kTopLevelKey = "toplevel";
constexpr const char* kEnergyKey = "energy";
constexpr const char* kCoinKey = "coin";
constexpr const char* kJobStarKey = "jobstar";
constexpr const char* kLastTimeKey = "lasttime";
constexpr const char* kNoAdsKey = "noads";
constexpr const char* kLastRateLevelKey = "lastratelevelid";
constexpr const char* kRateTimeKey = "time_rate";
constexpr const char* kRateOkKey = "rateok";

constexpr int kFirstStartBoosters = 3;
constexpr int kFirstStartCoins = 500;
constexpr int64_t kSecondsPerDay = 86400;
// Days reported when the rate dialog was never shown: a week, so it may show.
constexpr int kNeverRatedDays = 7;

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

int clampToInt(int64_t v) { return int(std::clamp<int64_t>(v, kIntMin, kIntMax)); }

int clampStars(int stars) { return std::clamp(stars, 0, GameData::kMaxStars); }

// Stored lives outside 0..5 that are not "unlimited" come back into 0..5.
int clampLoadedEnergy(int energy) {
    // The unlimited value is tested before the clamp, which would otherwise cut it down to 5.
    if (energy == GameData::kUnlimitedEnergy) return GameData::kUnlimitedEnergy;
    return std::clamp(energy, 0, GameData::kMaxEnergy);
}

// Decimal text to seconds; text that is not a whole decimal number reads as 0
// ("never set").
int64_t parseSeconds(const std::string& text) {
    int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // Requiring the parse to end at the last character rejects text such as "12x", which would
    // otherwise read as 12. An out-of-range number sets ec and gives 0 as well.
    if (ec != std::errc() || end != last) return 0;
    return value;
}

}  // namespace

GameData* GameData::_instance = nullptr;
std::atomic<bool> GameData::_noAdsMirror{false};
std::atomic<int> GameData::_topLevelMirror{1};

GameData* GameData::getInstance() {
    if (!_instance) _instance = new GameData(engine::SettingsStore::getInstance());
    return _instance;
}

// The pointer is not reset here because the destructor does it. Deleting a null instance does
// nothing.
void GameData::destroyInstance() { delete _instance; }

void GameData::resetForTesting(engine::SettingsStore* settings) {
    destroyInstance();
    _instance = new GameData(settings);
}

GameData::GameData(engine::SettingsStore* settings)
    : store(settings ? settings : engine::SettingsStore::getInstance()) {
    // The constructor only reads. A default stands in for a missing key and is not written back
    // until that value is next saved.
    topLevel = std::max(1, store->getIntegerForKey(kTopLevelKey, 1));
    for (int i = 0; i < kBoosterCount; ++i) {
        const int stored = store->getIntegerForKey(getBoosterCountKey(BoosterType(i)), kFirstStartBoosters);
        // -1 survives as "not enabled"; anything below is damage and reads as none.
        boosterCounts[i] = stored < kBoosterDisabled ? 0 : stored;
    }
    // Taken raw for now; the range is applied below, once the time stamp tells whether this is a
    // first start.
    energy = store->getIntegerForKey(kEnergyKey, 0);
    coin = std::max(0, store->getIntegerForKey(kCoinKey, kFirstStartCoins));
    jobStar = std::max(0, store->getIntegerForKey(kJobStarKey, 0));
    // Unreadable text gives 0 as well, so a damaged stamp also leads to full lives.
    lastEnergyTime = parseSeconds(store->getStringForKey(kLastTimeKey, "0"));
    // A first start (no life was ever spent) begins with full lives.
    energy = lastEnergyTime == 0 ? kMaxEnergy : clampLoadedEnergy(energy);
    noAds = store->getBoolForKey(kNoAdsKey, false);
    publishMirrors();
}

void GameData::publishMirrors() const {
    _noAdsMirror.store(noAds, std::memory_order_relaxed);
    _topLevelMirror.store(topLevel, std::memory_order_relaxed);
}

GameData::~GameData() {
    // The constructor is public, so an object other than the shared instance may be destroyed;
    // that must not clear the pointer.
    if (_instance == this) _instance = nullptr;
    for (auto& listener : boosterListeners) listener = nullptr;
    energyListener = nullptr;
    coinListener = nullptr;
    jobStarListener = nullptr;
}

// ---- keys ----

std::string GameData::getBoosterCountKey(BoosterType type) { return "booster" + std::to_string(int(type)); }

std::string GameData::getLevelScoreKey(int level) { return "score" + std::to_string(level); }

std::string GameData::getLevelStarKey(int level) { return "star" + std::to_string(level); }

// ---- progress ----

void GameData::clear() {
    topLevel = 1;
    store->setIntegerForKey(kTopLevelKey, topLevel);
    publishMirrors();
    flushStore();
}

void GameData::onLevelPass(int level, int score, int stars) {
    // Replaying an older level leaves the top level where it is.
    if (level == topLevel && topLevel < kIntMax) {
        topLevel = level + 1;
        store->setIntegerForKey(kTopLevelKey, topLevel);
        publishMirrors();
    }
    // Score and stars are compared separately, so the best of each may come from different wins. A
    // tie writes nothing.
    if (getLevelMaxScore(level) < score) setLevelMaxScore(level, score);
    if (getLevelStar(level) < stars) setLevelStar(level, stars);
    flushStore();
}

int GameData::getLevelMaxScore(int level) const {
    return store->getIntegerForKey(getLevelScoreKey(level), 0);
}

void GameData::setLevelMaxScore(int level, int score) {
    store->setIntegerForKey(getLevelScoreKey(level), score);
}

int GameData::getLevelStar(int level) const {
    // Clamped on reading as well as on writing, so a damaged entry cannot distort getTotalStar.
    return clampStars(store->getIntegerForKey(getLevelStarKey(level), 0));
}

void GameData::setLevelStar(int level, int stars) {
    store->setIntegerForKey(getLevelStarKey(level), clampStars(stars));
}

int GameData::getTotalStar(int first, int last) const {
    // The top level itself is part of the sum; it normally adds 0 until it has been won.
    if (last == -1) last = topLevel;
    int64_t total = 0;
    // 64-bit index: a range ending at the largest int must not wrap.
    for (int64_t i = first; i <= last; ++i) total += getLevelStar(int(i));
    return clampToInt(total);
}

// ---- boosters ----

bool GameData::isBoosterIndex(BoosterType type) {
    const int index = int(type);
    if (index >= 0 && index < kBoosterCount) return true;
    engine::logWarning("saved data: booster type %d does not exist", index);
    return false;
}

void GameData::storeBoosterCount(int index) {
    store->setIntegerForKey(getBoosterCountKey(BoosterType(index)), boosterCounts[index]);
    flushStore();
}

bool GameData::getBoosterEnabled(BoosterType type) const {
    // The range check runs first and guards the array access. A count of 0 still means enabled:
    // the player has the booster but no pieces left.
    return isBoosterIndex(type) && boosterCounts[int(type)] != kBoosterDisabled;
}

void GameData::setBoosterEnabled(BoosterType type) {
    if (!isBoosterIndex(type)) return;
    const int i = int(type);
    // Without this return, enabling a booster that is already owned would reset its count to 0.
    if (boosterCounts[i] != kBoosterDisabled) return;
    boosterCounts[i] = 0;
    storeBoosterCount(i);
    notifyBooster(i);
}

void GameData::saveBoosterCount(BoosterType type) {
    if (isBoosterIndex(type)) storeBoosterCount(int(type));
}

int GameData::getBoosterCount(BoosterType type) const {
    if (!isBoosterIndex(type)) return 0;
    return std::max(0, boosterCounts[int(type)]);
}

void GameData::decBoosterCount(BoosterType type) {
    if (!isBoosterIndex(type)) return;
    const int i = int(type);
    // Covers both 0 and -1, so spending can never turn a used-up booster into a disabled one.
    if (boosterCounts[i] < 1) return;
    --boosterCounts[i];
    storeBoosterCount(i);
    notifyBooster(i);
}

void GameData::plusBoosterCount(BoosterType type, int n) {
    if (n < 1 || !isBoosterIndex(type)) return;
    const int i = int(type);
    const int64_t current = std::max(0, boosterCounts[i]);  // a disabled booster becomes enabled
    // Starting from 0 rather than -1, a disabled booster given 3 pieces ends with 3, not 2. The
    // sum is 64-bit, so it stops at the largest int instead of wrapping.
    boosterCounts[i] = int(std::min<int64_t>(current + n, kIntMax));
    storeBoosterCount(i);
    notifyBooster(i);
}

// ---- lives, coins, job stars ----

void GameData::plusEnergy(int delta) {
    if (delta == kUnlimitedEnergy) {
        energy = kUnlimitedEnergy;
    } else if (delta == kRefillEnergy) {
        energy = kMaxEnergy;
    } else if (energy != kUnlimitedEnergy) {
        // A sum that happens to equal the unlimited value is still just "full".
        energy = int(std::clamp<int64_t>(int64_t(energy) + delta, 0, kMaxEnergy));
    }
    // Reached on every path: an ordinary delta while lives are unlimited changes nothing, but
    // still saves and calls the listener.
    store->setIntegerForKey(kEnergyKey, energy);
    flushStore();
    notify(energyListener, energy);
}

void GameData::plusCoin(int delta) {
    // A delta larger than the wallet empties it without an error: 100 coins minus 400 gives 0.
    // Callers that must refuse a purchase check the balance beforehand, as DialogParts::spendCoins
    // does.
    coin = int(std::clamp<int64_t>(int64_t(coin) + delta, 0, kIntMax));
    store->setIntegerForKey(kCoinKey, coin);
    flushStore();
    notify(coinListener, coin);
}

void GameData::plusJobStar(int delta) {
    jobStar = int(std::clamp<int64_t>(int64_t(jobStar) + delta, 0, kIntMax));
    store->setIntegerForKey(kJobStarKey, jobStar);
    flushStore();
    notify(jobStarListener, jobStar);
}

void GameData::setLastEnergyTime(int64_t seconds) {
    // Storing 0 makes the next load treat the player as new and fill the lives.
    lastEnergyTime = seconds;
    store->setStringForKey(kLastTimeKey, std::to_string(seconds));
    flushStore();
}

// ---- ads ----

void GameData::setNoAds() {
    noAds = true;
    store->setBoolForKey(kNoAdsKey, true);
    publishMirrors();
    flushStore();
}

// ---- rate prompt ----

int GameData::getLastRateLevelId() const { return store->getIntegerForKey(kLastRateLevelKey, 0); }

// Not flushed here; the value goes out with the next flush of the store.
void GameData::setRateLevelId(int levelId) { store->setIntegerForKey(kLastRateLevelKey, levelId); }

int GameData::getLastRateAbsDays() const {
    const std::vector<uint8_t> bytes = store->getDataForKey(kRateTimeKey);
    int64_t shown = 0;
    // Anything but the 8 bytes we write is treated as never shown.
    if (bytes.size() != sizeof shown) return kNeverRatedDays;
    std::memcpy(&shown, bytes.data(), sizeof shown);
    // A damaged stamp must not overflow the subtraction: it counts as long ago
    // (or far ahead).
    int64_t elapsed = 0;
    // The builtin reports overflow instead of running into undefined behaviour. Only a stamp far
    // below zero or far above the present gets here, and its sign tells which.
    if (__builtin_sub_overflow(engine::Clock::nowSeconds(), shown, &elapsed)) {
        return shown < 0 ? kIntMax : kIntMin;
    }
    // The division drops the fraction: 86399 seconds count as 0 days and 86400 as 1. A clock set
    // back by less than a day also gives 0.
    return clampToInt(elapsed / kSecondsPerDay);
}

void GameData::setRateAbsDays() {
    const int64_t now = engine::Clock::nowSeconds();
    std::vector<uint8_t> bytes(sizeof now);
    // The raw bytes of the 64-bit value in the machine's own order, which getLastRateAbsDays
    // copies back the same way.
    std::memcpy(bytes.data(), &now, sizeof now);
    store->setDataForKey(kRateTimeKey, bytes);
}

bool GameData::isRateClickOk() const { return store->getBoolForKey(kRateOkKey, false); }

void GameData::clickRateOk() { store->setBoolForKey(kRateOkKey, true); }

GameData::RatePrompt GameData::getRatePrompt() const {
    const int days = getLastRateAbsDays();
    // After 7 days a player who has not rated is asked again; one who has waits until day 14.
    const bool timeCondition = days >= 7 && (!isRateClickOk() || days >= 14);
    // A difference of 50 is the first to pass: last shown at level 20, this holds from top level
    // 70. It is computed in 64 bits, so a damaged stored level cannot overflow it.
    const bool progressCondition = int64_t(topLevel) - getLastRateLevelId() > 49;
    if (topLevel >= 16 && (timeCondition || progressCondition)) return RatePrompt::RateDialog;
    // Also reached from level 16 on when neither condition holds, so those players get the host's
    // window instead of nothing.
    if (topLevel >= 6) return RatePrompt::HostPopup;
    return RatePrompt::None;
}

void GameData::markRateDialogShown() {
    // Both marks are set together, since getRatePrompt needs only one condition to hold: a stale
    // one would bring the dialog up again.
    setRateAbsDays();
    setRateLevelId(topLevel);
}

// ---- helpers ----

void GameData::flushStore() {
    // The store logs why a flush failed; the values stay in memory and go out with
    // the next flush that succeeds.
    if (!store->flush()) engine::logWarning("saved data: the change is kept in memory only for now");
}

void GameData::notifyBooster(int index) const {
    // A copy, so a listener that reassigns itself does not destroy what is running.
    const std::function<void()> listener = boosterListeners[index];
    if (listener) listener();
}

void GameData::notify(const std::function<void(int)>& listener, int value) {
    // The parameter refers to the member itself, so the copy keeps the running function alive if
    // the listener replaces it.
    const std::function<void(int)> copy = listener;
    if (copy) copy(value);
}
