/*
 * Carries out the destruction of a firework according to the function it holds at that moment. The
 * line functions delegate to the static helpers of the striped candies, passing on the hit's uid,
 * reason and flags, and return their duration. With any other function the firework shows a
 * particle and takes a fixed short time.
 */
#include "candies/FireworkCandySprite.h"

#include "board/Board.h"
#include "board/BoardServices.h"
#include "candies/StripedCandySprite.h"
#include "support/SoundManager.h"

namespace {

constexpr int kSoundRow = 10;
constexpr int kSoundColumn = 11;
constexpr int kSoundCross = 12;
// Seconds until a firework that flies to the goal bar leaves its cell.
constexpr float kLeaveDelay = 0.13f;

}  // namespace

FireworkCandySprite* FireworkCandySprite::create() { return engine::createObject<FireworkCandySprite>(); }

float FireworkCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                                             ExplosionReason /*reason2*/, CandyColor /*color*/) {
    switch (function) {
        case CandyFunction::Horizontal:
            pro::SoundManager::playEffectSound(kSoundRow);
            return HorizontalCandySprite::destroyHorizontally(row, col, board, uid, reason, countsForGoal,
                                                              flag);
        case CandyFunction::Vertical:
            pro::SoundManager::playEffectSound(kSoundColumn);
            return VerticalCandySprite::destroyVertically(row, col, board, uid, reason, countsForGoal, flag);
        case CandyFunction::Cross:
            pro::SoundManager::playEffectSound(kSoundCross);
            // The row's duration is dropped: both lines start at once, and the time returned for a
            // cross is the column's alone.
            HorizontalCandySprite::destroyHorizontally(row, col, board, uid, reason, countsForGoal, flag);
            return VerticalCandySprite::destroyVertically(row, col, board, uid, reason, countsForGoal, flag);
        default:
            break;
    }
    if (board && board->layer) board->layer->showParticle(kind, getPosition(), 0.0f, 1.0f, 1.0f, 0);
    // A firework that counts for a goal skips "explode", since it leaves its cell to fly to the
    // goal bar.
    if (countsForGoal) return kLeaveDelay;
    playAnim("explode", false, nullptr);
    return kBurstDelay;
}
