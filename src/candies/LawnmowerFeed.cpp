// A plain or marked candy that breaks while a lawnmower of its colour still needs
// charge goes into that mower's tank instead of bursting.
#include "board/Board.h"
#include "candies/ColorCandySprite.h"
#include "candies/DeliveryFlight.h"
#include "candies/LawnmowerCandySprite.h"
#include "support/List.h"

namespace {
// Seconds a candy flies into the tank, and the delay of the charge when the candy
// flies to the goal bar instead.
constexpr float kFeedFlight = 0.7f;
constexpr float kFeedWithGoal = 0.6f;
}  // namespace

bool ColorCandySprite::feedLawnmower(int uid, bool countsForGoal) {
    if ((kind.type != CandyType::Color && kind.type != CandyType::Marked) || !board) return false;
    const CandyColor own = kind.color;
    pro::List<CandySprite*> found;
    (void)board->getAliveCandies(
        [own](Cell*, CandySprite* e) {
            // Only the factory makes elements, a mower for the mower's type and nothing else.
            if (e->kind.type != CandyType::Lawnmower) return false;
            const auto* mower = static_cast<const LawnmowerCandySprite*>(e);
            return mower->kind.color == own && mower->pending < mower->kind.level;
        },
        found, true);
    if (found.empty()) return false;
    // The mower closest to being charged first; ties keep board order.
    found.sort([](CandySprite*& a, CandySprite*& b) { return b->kind.level < a->kind.level; });
    auto* mower = static_cast<LawnmowerCandySprite*>(found[0]);
    ++mower->pending;
    if (countsForGoal) {
        mower->destroyDelay(kFeedWithGoal, {.uid = uid, .reason = ExplosionReason::Delivery});
        return true;
    }
    delivery::FlightDef def;
    def.seconds = kFeedFlight;
    const bool flying = delivery::flyCopy(
        this, CandyKind(CandyType::Color, own, 0), mower, def,
        [uid](CandySprite* to) { to->destroy({.uid = uid, .reason = ExplosionReason::Delivery}); });
    if (!flying) --mower->pending;
    return flying;
}
