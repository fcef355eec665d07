// The level being played: its definition, the moves left, the score and stars,
// the live goals, counters of everything created and destroyed, and the policy
// that picks the kind of every element the board creates — initial candies that
// avoid their upper and left neighbours' colours, refill candies, and when goal
// items (drops, keys, cups, marked candies, tickets, alternators, carpet rolls,
// fireworks) appear. The play scene hears of score, move and goal changes through
// three callbacks.
//
// Owned by pro::LevelManager. Every random choice goes through pro::Math.
//
// The definitions are split over two files:
//   Level.cpp            loading, moves, score, stars, goals, counters
//   LevelGeneration.cpp  initial and refill kinds, the random colour
#pragma once

#include <functional>
#include <string>

#include "level/CandyKind.h"
#include "level/LevelInfo.h"
#include "level/LevelManager.h"
#include "level/LevelTarget.h"
#include "level/TurnState.h"
#include "support/List.h"

class Level : public pro::ILevel {
public:
    using TargetChanged = std::function<void(int targetIndex, int remaining)>;
    using ScoreChanged = std::function<void(int score)>;
    using RemainChanged = std::function<void(int remaining)>;

    // The current level of the process-wide manager, or null.
    static Level* getCurrent();

    // Reads "match_data/level/<number>.txt"; entry (the catalogue entry) is not used.
    [[nodiscard]] bool init(int number, const rapidjson::Value& entry) override;
    // Loads the level from the text of its file (fileName names it in messages).
    [[nodiscard]] bool initWithText(int number, const std::string& text, const std::string& fileName);
    void reset() override;
    int getIndex() const override { return number; }
    std::string getLoadError() const override { return loadError; }

    // Moves and time. A move-limited level spends a move per turn; a timed one a
    // second per tick.
    void onNewTurn();
    void onTick();
    // Take up to n moves (or seconds); never below 0. Returns how many were taken.
    int decRemainMove(int n);
    int decRemainTime(int n) { return decRemainMove(n); }
    // Adds n > 0 moves (bought or collected).
    void incRemainMove(int n);

    // Won: forced by the play scene, or every goal brought to 0 (a level without
    // goals is won at once).
    bool isSuccess() const;
    // 0..3 stars for the current score.
    int getStar() const;
    void addScore(int points);
    // Percentage (0..100) of goal units collected so far; 100 for a level without goals.
    float getRemainingTargetPercent() const;
    void clearItemFlags();

    // Goals.
    // The first goal that still needs units (by remaining, or by units not yet
    // promised to a flying element) and that counts this kind; -1 if none.
    int getAcceptableTarget(const CandyKind& kind, bool byRemaining) const;
    // An element reached the goal bar: the first goal that needs it loses one unit.
    void onCandyAcquired(const CandyKind& kind);
    // A combination of two specials reached the goal bar; combinations count for no
    // goal, so nothing changes.
    void onCandyAcquired(const CandyKind& a, const CandyKind& b);
    // A new element belonging to a goal appeared: the goal grows by n.
    void addTarget(CandyKind kind, int n);

    // Element creation (LevelGeneration.cpp).
    // The candy-layer kind of a cell at board set-up; avoid1 and avoid2 are the
    // colours of the candies already placed above and to the left.
    CandyKind getInitCandyKind(const BoardInfo& board, const pro::IntVec2& pos, CandyColor avoid1,
                               CandyColor avoid2);
    // A colour from the level's colour list other than the two avoided ones and the
    // firework colour. When the list cannot give one, a fixed colour is used: the
    // first match colour of the list, else Color1.
    CandyColor getRandomColor(CandyColor avoid1, CandyColor avoid2);
    // The kind of a new element entering at the top of a column during refill;
    // allowItems says whether this source may create goal items and fireworks.
    CandyKind generateNewCandy(int column, bool allowItems);
    // Bookkeeping for elements the play layer places itself, and its reverse.
    void onGenerateNewCandy(const CandyKind& kind);
    void onLossCandy(const CandyKind& kind);
    void onDestroyCandy(const CandyKind& kind);

    LevelInfo info;
    bool forcedSuccess = false;
    int number = 0;
    int bonusCoins = 0;
    int continues = 0;  // extra-move purchases in this level
    bool failed = false;
    int remaining = 0;  // moves, or seconds on a timed level
    int score = 0;
    // The turn in play: read and written by the board rules, read by the play field.
    TurnState turn;
    LevelTarget targets[LevelInfo::kMaxTargets];
    TargetChanged onTargetChanged;
    ScoreChanged onScoreChanged;
    RemainChanged onRemainChanged;
    bool startItems[3] = {false, false, false};  // BoosterType 1, 2, 3 chosen before the level
    int dropBudget = 1;                          // drops that may be created now
    pro::List<int> dropQueue;
    bool hasBalloonGoal = false;
    int keysToSpawn = 0;
    int cupsToSpawn = 0;
    int markedToSpawn = 0;
    int alternatorsToSpawn = 0;
    int carpetsToSpawn = 0;
    int generatedCount = 0;
    int generatedByType[kCandyTypeCount] = {};
    int destroyedCount = 0;
    int destroyedByType[kCandyTypeCount] = {};

    // Why the last load failed ("file: path: what was expected"), or empty.
    std::string loadError;

private:
    void notifyRemain();
    // Whether some generated kind of the level is this type.
    bool isGenerated(CandyType type) const;
    // The first train goal, while it still needs units.
    bool trainGoalOpen() const;
    // Adds step (+1 or -1) to the spawn counter of a tracked goal item.
    void countSpawn(CandyType type, int step);
};
