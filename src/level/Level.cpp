/*
 * Holds the running state of one level: what is left of its moves or time, score, goals and spawn
 * counts. Loading parses and checks the text into info, then reset() derives the play state from
 * it, so info keeps the starting amounts while remaining and targets change during play. The game
 * reports turns, ticks, collected, generated, lost and destroyed elements through the on...
 * methods, and listeners hear of changes through three callbacks. Because reset() drops those
 * callbacks, they must be set after loading or resetting.
 */
#include "level/Level.h"

#include <algorithm>
#include <cstdio>

#include "engine/FileUtils.h"
#include "level/LevelChecker.h"

// Null when there is no current level or it is not a Level, so callers must test the result.
Level* Level::getCurrent() {
    return dynamic_cast<Level*>(pro::LevelManager::getInstance()->getCurrentLevel());
}

bool Level::init(int levelNumber, const rapidjson::Value& /*entry*/) {
    char path[64];
    std::snprintf(path, sizeof path, "match_data/level/%d.txt", levelNumber);
    std::string text;
    if (!engine::FileUtils::getInstance()->getContents(path, &text)) {
        number = levelNumber;
        forcedSuccess = false;
        // Emptying info before reset() keeps a previously loaded level's goals and moves from
        // carrying over into the failed one.
        info.clear();
        reset();
        loadError = std::string(path) + ": cannot be read";
        return false;
    }
    return initWithText(levelNumber, text, path);
}

bool Level::initWithText(int levelNumber, const std::string& text, const std::string& fileName) {
    number = levelNumber;
    forcedSuccess = false;
    loadError.clear();
    LevelReport report(fileName);
    // The checker's rules decide: a level it refuses is refused here, with its
    // message, unless its only errors are design errors (see LevelReport).
    bool ok = info.initWithText(text, report);
    if (ok) {
        LevelChecker::checkLevelInfo(info, report);
        ok = !report.refusesLoad();
        if (!ok) info.clear();
    }
    if (!ok) loadError = report.firstRefusal();
    // From here on the generated kinds are element types.
    for (int i = 0; i < info.genCount; ++i)
        info.genKinds[i] = toInt(LevelInfo::getCandyType(static_cast<InitCandyId>(info.genKinds[i]), 0));
    // Runs after a refused load too, so the play state matches the cleared info.
    reset();
    return ok;
}

// Leaves forcedSuccess, loadError and the start items as they are.
void Level::reset() {
    remaining = info.moveCount;
    score = 0;
    failed = false;
    bonusCoins = 0;
    continues = 0;
    // These are working copies that play counts down; slots past targetCount are blanked so no
    // goal of an earlier level lingers.
    for (int i = 0; i < LevelInfo::kMaxTargets; ++i)
        targets[i] = i < info.targetCount ? info.targets[i] : LevelTarget{};
    onTargetChanged = nullptr;
    onScoreChanged = nullptr;
    onRemainChanged = nullptr;
    dropBudget = 1;
    dropQueue.clear();
    hasBalloonGoal = false;
    keysToSpawn = cupsToSpawn = markedToSpawn = alternatorsToSpawn = carpetsToSpawn = 0;
    for (int i = 0; i < info.targetCount; ++i) {
        const int count = info.targets[i].remaining;
        switch (static_cast<TargetId>(info.targets[i].id)) {
            case TargetId::Balloon:
                hasBalloonGoal = true;
                break;
            case TargetId::Mark:
                markedToSpawn = count;
                break;
            case TargetId::Cup:
                cupsToSpawn = count;
                break;
            case TargetId::Drop:
                // One queue entry per drop wanted: a goal of 3 queues three.
                for (int k = 0; k < count; ++k) dropQueue.add(toInt(CandyType::Drop));
                break;
            case TargetId::Carpet:
                carpetsToSpawn = count;
                break;
            case TargetId::Alternator:
                alternatorsToSpawn = count;
                break;
            default:
                break;
        }
    }
    generatedCount = destroyedCount = 0;
    std::fill(std::begin(generatedByType), std::end(generatedByType), 0);
    std::fill(std::begin(destroyedByType), std::end(destroyedByType), 0);
}

void Level::notifyRemain() {
    if (onRemainChanged) onRemainChanged(remaining);
}

// The counterpart of onTick(): remaining counts moves in a move-limited level and ticks otherwise,
// so only one of the two ever lowers it.
void Level::onNewTurn() {
    if (info.moveLimited && remaining > 0) {
        --remaining;
        notifyRemain();
    }
}

void Level::onTick() {
    if (!info.moveLimited && remaining > 0) {
        --remaining;
        notifyRemain();
    }
}

// Returns what was really taken: with 3 left, asking for 5 takes 3 and leaves 0. A negative n
// takes nothing, but listeners are still told.
int Level::decRemainMove(int n) {
    const int taken = std::max(0, std::min(remaining, n));
    remaining -= taken;
    notifyRemain();
    return taken;
}

void Level::incRemainMove(int n) {
    if (n <= 0) return;
    remaining += n;
    notifyRemain();
}

// A level without goals counts as won at once.
bool Level::isSuccess() const {
    if (forcedSuccess) return true;
    for (int i = 0; i < info.targetCount; ++i)
        if (targets[i].remaining > 0) return false;
    return true;
}

// Tested from the highest threshold down, which relies on scores[] rising: with 100, 200 and 300,
// a score of 250 gives 2.
int Level::getStar() const {
    if (score >= info.scores[2]) return 3;
    if (score >= info.scores[1]) return 2;
    if (score >= info.scores[0]) return 1;
    return 0;
}

void Level::addScore(int points) {
    score += points;
    if (onScoreChanged) onScoreChanged(score);
}

// Despite the name, this is the share already done: goals of 10 and 30 with 5 left of each give (1
// - 10/40) * 100 = 75.
float Level::getRemainingTargetPercent() const {
    long long left = 0;
    long long total = 0;
    for (int i = 0; i < info.targetCount; ++i) {
        left += targets[i].remaining;
        total += info.targets[i].remaining;
    }
    if (total <= 0) return 100.0f;  // nothing to collect: all of it is done
    const float percent = (1.0f - static_cast<float>(left) / static_cast<float>(total)) * 100.0f;
    // More left than at the start would give a negative share, hence the floor.
    return std::max(0.0f, percent);
}

void Level::clearItemFlags() { startItems[0] = startItems[1] = startItems[2] = false; }

// Index of the first goal that takes this kind and still has units, counted by remaining or by
// unreserved; -1 when none does.
int Level::getAcceptableTarget(const CandyKind& kind, bool byRemaining) const {
    for (int i = 0; i < info.targetCount; ++i) {
        const int units = byRemaining ? targets[i].remaining : targets[i].unreserved;
        if (units >= 1 && targets[i].isAcceptable(kind)) return i;
    }
    return -1;
}

void Level::onCandyAcquired(const CandyKind& kind) {
    for (int i = 0; i < info.targetCount; ++i) {
        // The search ends at the first goal that accepts, so one element is never credited to two
        // goals.
        if (!targets[i].accept(kind)) continue;
        if (kind.type == CandyType::Drop) ++dropBudget;
        if (onTargetChanged) onTargetChanged(i, targets[i].remaining);
        return;
    }
}

void Level::onCandyAcquired(const CandyKind& /*a*/, const CandyKind& /*b*/) {}

void Level::addTarget(CandyKind kind, int n) {
    for (int i = 0; i < info.targetCount; ++i) {
        // Finished goals are passed over before add() is tried, so a completed goal is not
        // reopened.
        if (targets[i].remaining <= 0 || !targets[i].add(kind, n)) continue;
        if (onTargetChanged) onTargetChanged(i, targets[i].remaining);
        return;
    }
}

// A step of -1 marks one as spawned, +1 gives it back. Drops are absent because reset() queues
// them instead.
void Level::countSpawn(CandyType type, int step) {
    switch (type) {
        case CandyType::Marked:
            markedToSpawn += step;
            break;
        case CandyType::Key:
            keysToSpawn += step;
            break;
        case CandyType::Cup:
            cupsToSpawn += step;
            break;
        case CandyType::Alternator:
            alternatorsToSpawn += step;
            break;
        case CandyType::Carpet:
            carpetsToSpawn += step;
            break;
        default:
            break;
    }
}

void Level::onGenerateNewCandy(const CandyKind& kind) {
    if (kind.type == CandyType::None) return;
    countSpawn(kind.type, -1);
    ++generatedCount;
    // The range test protects the table index; a type outside the enumeration still counts in the
    // total.
    if (isValidType(kind.type)) ++generatedByType[toInt(kind.type)];
}

// Exactly undoes onGenerateNewCandy(), so the element may be spawned again.
void Level::onLossCandy(const CandyKind& kind) {
    if (kind.type == CandyType::None) return;
    countSpawn(kind.type, +1);
    --generatedCount;
    if (isValidType(kind.type)) --generatedByType[toInt(kind.type)];
}

// Unlike a loss, destruction leaves the spawn counts alone.
void Level::onDestroyCandy(const CandyKind& kind) {
    if (kind.type == CandyType::None) return;
    ++destroyedCount;
    if (isValidType(kind.type)) ++destroyedByType[toInt(kind.type)];
}
