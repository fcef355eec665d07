// Striped candies and the row and column lines that several specials share.
//
// Sections:
//   the line walk (shared by both directions)
//   HorizontalCandySprite
//   VerticalCandySprite
#include "candies/StripedCandySprite.h"

#include <string>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/Cell.h"
#include "candies/BlastSupport.h"
#include "candies/BombCandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/Sprite.h"
#include "support/Math.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {

constexpr int kSoundLine = 49;
constexpr int kScorePerHit = 500;
// Share of a cell that the shock wave pushes the candies beside a line.
constexpr float kBumpShare = 0.33f;
constexpr const char* kBlockedEffect = "match/effects/explode_hori_blocked.csb";

// One of the two rockets of a line: the step away from the centre, how many cells
// it may walk, how its effect is turned and which rocket pictures it shows.
struct Arm {
    int dRow;
    int dCol;
    int cells;
    float rotation;
    const char* rocket;
    const char* rainbowRocket;
};

// A whole line: its timing, the walls it passes, its two arms and the two
// parallel neighbours of each hit cell that the shock wave pushes.
struct Line {
    float base;
    pro::TDirection walls;
    float centreRotation;
    Arm arms[2];
    pro::IntVec2 sides[2];
    engine::Vec2 pushes[2];
};

// Walks one arm from (row, col): hits the candy and the cell of every usable cell
// on the way and shakes the candies beside it. Returns the number of cells after
// which an element stopped the rocket, or 0 when it ran to the board's edge.
int walkArm(const Line& line, const Arm& arm, int row, int col, Board* board, int uid, bool grassFlag) {
    bool grass = grassFlag;
    for (int i = 0; i < arm.cells; ++i) {
        const int r = row + arm.dRow * (i + 1);
        const int c = col + arm.dCol * (i + 1);
        Cell* cell = blast::usableCell(board, r, c);
        if (!cell) continue;
        const float delay = line.base + static_cast<float>(i + 1) * HorizontalCandySprite::kLineStep;
        const bool overlay = blast::hasOverlay(board, r, c);
        CandySprite* candy = board->getCandy(r, c);
        if (candy) {
            candy->destroyDelay(
                delay, {.uid = uid, .reason = ExplosionReason::Line, .score = kScorePerHit, .flag = grass});
            if (!overlay && candy->isLinearBlockable()) return i + 1;
        }
        cell->destroyDelay(delay, line.walls, candy == nullptr, uid, ExplosionReason::Line, grass);
        if (!overlay) grass = grass || cell->getBottomGrassFlag();
        const float pushWait = delay - 2.0f * HorizontalCandySprite::kLineStep;
        for (int s = 0; s < 2; ++s) {
            CandySprite* beside = blast::pushableCandy(board, r + line.sides[s].row, c + line.sides[s].col);
            blast::pushAndReturn(beside, line.pushes[s], pushWait);
        }
    }
    return 0;
}

// Shows an arm's rocket; an arm that was stopped plays only as far as the stop
// and leaves the blocked effect where it ended.
void showArm(const Arm& arm, int stoppedAfter, int row, int col, Board* board, ExplosionReason reason) {
    BoardServices* layer = board->layer;
    std::string anim;
    std::function<void(engine::Node*)> done;
    if (stoppedAfter > 0) {
        anim = "go" + std::to_string(stoppedAfter);
        const float edge = static_cast<float>(stoppedAfter) - 0.5f;
        const engine::Vec2 at =
            layer->getCellPos(board, static_cast<float>(row) + static_cast<float>(arm.dRow) * edge,
                              static_cast<float>(col) + static_cast<float>(arm.dCol) * edge);
        const float rotation = arm.rotation;
        done = [layer, at, rotation](engine::Node*) {
            layer->showEffect(kBlockedEffect, nullptr, at, rotation, blast::effectScale(), nullptr, 0);
        };
    }
    engine::Node* effect = SpawnManager::getInstance()->spawnEffect(
        EffectType::LineArm, anim.empty() ? nullptr : anim.c_str(), done);
    if (!effect) return;
    if (auto* rocket = dynamic_cast<engine::Sprite*>(pro::Util::getChildByName(effect, "rocket")))
        (void)rocket->setSpriteFrame(reason == ExplosionReason::Rainbow ? arm.rainbowRocket : arm.rocket);
    layer->showEffect(effect, layer->getCellPos(board, static_cast<float>(row), static_cast<float>(col)),
                      arm.rotation, blast::effectScale(), nullptr, 0);
}

float runLine(const Line& line, int row, int col, Board* board, int uid, ExplosionReason reason,
              bool grassFlag) {
    if (!board || !board->layer) return line.base;
    BoardServices* layer = board->layer;
    const engine::Vec2 centre = layer->getCellPos(board, static_cast<float>(row), static_cast<float>(col));
    if (engine::Node* effect =
            SpawnManager::getInstance()->spawnEffect(EffectType::LineCenter, nullptr, nullptr))
        layer->showEffect(effect, centre, line.centreRotation, blast::effectScale(), nullptr, 0);
    if (Cell* cell = blast::usableCell(board, row, col)) cell->destroyWalls(line.walls);
    for (const Arm& arm : line.arms) {
        const int stopped = walkArm(line, arm, row, col, board, uid, grassFlag);
        showArm(arm, stopped, row, col, board, reason);
    }
    return line.base;
}

constexpr const char* kRocketBack = "match/images/effect/boom1.png";
constexpr const char* kRocketBackRainbow = "match/images/effect/boom2.png";
constexpr const char* kRocketForward = "match/images/effect/boom3.png";
constexpr const char* kRocketForwardRainbow = "match/images/effect/boom4.png";

using LineFn = float (*)(int, int, Board*, int, ExplosionReason, bool, bool);

// The blast of a striped candy by its function: none when absorbed, the bomb
// lines, its own line, or its own line and then the other one (a cross, which
// returns the second line's delay). Column candies vary their rocket sound.
float stripedBlast(CandySprite& candy, LineFn ownLine, LineFn otherLine, bool varySound, int uid,
                   ExplosionReason reason, bool countsForGoal, bool flag) {
    if (candy.function == CandyFunction::Absorbed) return 0.0f;
    const float bombLines = BombCandySprite::destroyBombLines(candy.function, candy.row, candy.col,
                                                              candy.board, uid, reason, countsForGoal, flag);
    if (bombLines >= 0.0f) return bombLines;
    const bool cross = candy.function == CandyFunction::Cross;
    // Three rocket sounds take turns so that a cascade of columns does not drone.
    pro::SoundManager::playEffectSound(varySound && !cross ? kSoundLine + pro::Math::random(3) : kSoundLine);
    const float delay = ownLine(candy.row, candy.col, candy.board, uid, reason, countsForGoal, flag);
    if (!cross) return delay;
    return otherLine(candy.row, candy.col, candy.board, uid, reason, countsForGoal, flag);
}

}  // namespace

// ---- HorizontalCandySprite

HorizontalCandySprite* HorizontalCandySprite::create() {
    return engine::createObject<HorizontalCandySprite>();
}

void HorizontalCandySprite::updateImage() {
    CandySprite::updateImage();
    blast::showOwnLook(this);
}

float HorizontalCandySprite::destroyHorizontally(int row, int col, Board* board, int uid,
                                                 ExplosionReason reason, bool /*countsForGoal*/,
                                                 bool grassFlag) {
    if (!board || !board->layer) return kLineDelay;
    const float bump = kBumpShare * board->layer->getCellSize().height;
    // The left arm walks to column 0, the right one through the board's last used column.
    const Line line{kLineDelay,
                    pro::kHorizontalSides,
                    0.0f,
                    {{0, -1, col, 180.0f, kRocketBack, kRocketBackRainbow},
                     {0, 1, board->info.maxCol - col, 0.0f, kRocketForward, kRocketForwardRainbow}},
                    {{-1, 0}, {1, 0}},
                    {{0.0f, bump}, {0.0f, -bump}}};
    return runLine(line, row, col, board, uid, reason, grassFlag);
}

float HorizontalCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                                               ExplosionReason /*reason2*/, CandyColor /*color*/) {
    return stripedBlast(*this, &destroyHorizontally, &VerticalCandySprite::destroyVertically, false, uid,
                        reason, countsForGoal, flag);
}

// ---- VerticalCandySprite

VerticalCandySprite* VerticalCandySprite::create() { return engine::createObject<VerticalCandySprite>(); }

void VerticalCandySprite::updateImage() {
    CandySprite::updateImage();
    blast::showOwnLook(this);
}

float VerticalCandySprite::destroyVertically(int row, int col, Board* board, int uid, ExplosionReason reason,
                                             bool /*countsForGoal*/, bool grassFlag) {
    if (!board || !board->layer) return kLineDelay;
    const float bump = kBumpShare * board->layer->getCellSize().width;
    // The upper arm walks to row 0, the lower one through the board's last used row.
    const Line line{kLineDelay,
                    pro::kVerticalSides,
                    90.0f,
                    {{-1, 0, row, -90.0f, kRocketBack, kRocketBackRainbow},
                     {1, 0, board->info.maxRow - row, 90.0f, kRocketForward, kRocketForwardRainbow}},
                    {{0, -1}, {0, 1}},
                    {{-bump, 0.0f}, {bump, 0.0f}}};
    return runLine(line, row, col, board, uid, reason, grassFlag);
}

float VerticalCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                                             ExplosionReason /*reason2*/, CandyColor /*color*/) {
    return stripedBlast(*this, &destroyVertically, &HorizontalCandySprite::destroyHorizontally, true, uid,
                        reason, countsForGoal, flag);
}
