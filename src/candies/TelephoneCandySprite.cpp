/*
 * Moves the ringing from one telephone to the next at turn starts and lets hits read that state.
 * onNewTurn picks a position among the living telephones and calls setActive on each; the flag set
 * there decides in isExplodableByNeighbor and destroyByFunction whether a hit counts.
 */
#include "candies/TelephoneCandySprite.h"

#include "board/Board.h"
#include "candies/MechanismSupport.h"
#include "support/List.h"
#include "support/SoundManager.h"

namespace {
constexpr int kSoundRing = 0;
}  // namespace

int TelephoneCandySprite::_activeIndex = -1;

TelephoneCandySprite* TelephoneCandySprite::create() { return engine::createObject<TelephoneCandySprite>(); }

bool TelephoneCandySprite::initWithKind(const CandyKind& k, Board* b) {
    ringing = false;
    return CandySprite::initWithKind(k, b);
}

bool TelephoneCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return reason == ExplosionReason::Rainbow || (reason == ExplosionReason::Match && ringing);
}

float TelephoneCandySprite::destroyByFunction(int, ExplosionReason reason, bool, bool, ExplosionReason,
                                              CandyColor) {
    if (reason != ExplosionReason::Lawnmower && !ringing) return -1;
    playAnim("explode", false, nullptr);
    return mechanism::animLength(this, "explode");
}

void TelephoneCandySprite::setActive(bool on) {
    // A lone telephone is chosen again each turn; this return keeps its sound and animation from
    // restarting.
    if (ringing == on) return;
    ringing = on;
    if (on) {
        pro::SoundManager::playEffectSound(kSoundRing);
        mechanism::playThen(this, "activate", "active");
    } else {
        playAnim("deactivate", false, nullptr);
    }
}

void TelephoneCandySprite::onNewTurn(Board* board) {
    if (!board) return;
    pro::List<CandySprite*> phones;
    board->getAliveCandies([](Cell*, CandySprite* c) { return c && c->kind.type == CandyType::Telephone; },
                           phones, false);
    const int n = phones.count();
    if (n == 0) return;
    int index = 0;
    if (n > 1) {
        const int a = _activeIndex;
        if (a == -1) {
            index = 0;
        } else if (a >= 0 && a < n) {
            const auto* phone = dynamic_cast<const TelephoneCandySprite*>(phones[a]);
            // If the ringing telephone was broken, the list has closed up and its successor
            // already stands at the old index: with index 1 of three broken, the former third is
            // now at 1.
            index = phone && phone->ringing ? a + 1 : a;
        } else {
            index = a;
        }
    }
    // Covers a step past the last telephone as well as an old index beyond a shortened list.
    if (index >= n) index = 0;
    for (int i = 0; i < n; ++i)
        if (auto* phone = dynamic_cast<TelephoneCandySprite*>(phones[i])) phone->setActive(i == index);
    _activeIndex = index;
}
