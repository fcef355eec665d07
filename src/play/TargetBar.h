// The side panel of the play scene: moves or time left, the level's goals with
// their icons, counts and ticks, the three-segment score bar with its star marks,
// the star that flies to a mark when a star score is passed, the bonus-coin
// counter of the bonus phase and the animated character.
//
// It owns no layout: initWithLevel looks up the children of the panel node the play
// scene hands it and keeps plain pointers to them; the panel (and so every pointer)
// is owned by the play scene, which holds the bar by value and forwards the level's
// notifications to it. Any child the panel lacks is skipped.
#pragma once

#include "engine/Node.h"

class Level;

namespace engine {
class Label;
class Sprite;
class Timeline;
class LoadingBar;
}  // namespace engine

class TargetBar {
public:
    static constexpr int kGoalSlots = 3;

    // Always true: a panel without some child shows less, it does not fail.
    bool initWithLevel(Level* level, engine::Node* panel);

    void updateMoveTime();
    void updateMove();
    void updateTime();
    // Goal i's count changed; remaining below 1 shows the tick instead of the count.
    void updateTarget(int targetIndex, int remaining);
    // Fills the bar: 0..45 % up to the first star, 45..67 % to the second, 67..85 %
    // to the third, beyond that the rest. Announces each star once per level.
    void updateScore(int score);
    void onStartBonusTime();
    void updateBonusCoin();

    // For the play scene and tests.
    int getStarEffectCount() const { return starEffectCount; }
    engine::Node* getTargetNode(int i) const { return targetNodes[i]; }
    // The character's timeline ("idle", "happy"), or null.
    engine::Timeline* getCharacterAnim() const { return characterAnim; }

private:
    // Sends a star from the middle of the screen to mark number star (1..3).
    void showStarEffect(int star);
    void playAccept(int i);
    void showScoreText(int score);

    Level* level = nullptr;
    engine::Label* lblMove = nullptr;
    engine::Node* targetNodes[kGoalSlots] = {};
    engine::Sprite* targetIcons[kGoalSlots] = {};
    engine::Node* targetDone[kGoalSlots] = {};
    engine::Label* targetCounts[kGoalSlots] = {};
    engine::Timeline* targetAnims[kGoalSlots] = {};
    engine::LoadingBar* scoreBar = nullptr;
    engine::Label* lblScore = nullptr;  // "lbl_score": the score as a number
    engine::Sprite* stars[kGoalSlots] = {};
    int starSpan1 = 0;
    int starSpan2 = 0;
    int starSpan3 = 0;
    int starEffectCount = 0;
    engine::Node* panel = nullptr;
    engine::Node* character = nullptr;
    engine::Timeline* characterAnim = nullptr;
    // Layout positions of the three goal nodes, before any re-centring.
    engine::Vec2 slotPositions[kGoalSlots];
};
