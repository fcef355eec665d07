/*
 * Holds the price list of the coin packs and animates coins flying into a wallet. The flight only
 * moves sprites and leaves the balance alone, so callers add the coins themselves.
 */
#include "meta/CoinPacks.h"

#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "support/MotionActions.h"

// Order matters: the index is also the shop's pack number less one, and from kFirstNoAdsPack on it
// decides about ads.
const CoinPack gCoinPacks[kCoinPackCount] = {
    {1000, 0.99f, "pay_gems1000"},       {5000, 4.99f, "pay_gems5000"},    {12000, 9.99f, "pay_gems12000"},
    {25000, 19.99f, "pay_gems25000"},    {53000, 39.99f, "pay_gems53000"}, {150000, 79.99f, "pay_gems150000"},
    {450000, 139.99f, "pay_gems450000"},
};

int findCoinPack(const std::string& productId) {
    for (int i = 0; i < kCoinPackCount; ++i)
        if (productId == gCoinPacks[i].productId) return i;
    return -1;
}

void CoinFlight::fly(engine::Node* layer, const engine::Vec2& start, const engine::Vec2& end,
                     std::function<void()> onLast) {
    if (!layer) return;
    // One flight; every coin runs its own copy.
    engine::RefPtr<pro::ParabolicSpline1To> flight =
        pro::ParabolicSpline1To::create(kFlightTime, start, end, start.y - kDip);
    for (int k = 0; k < kCoins; ++k) {
        engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName(kCoinFrame);
        coin->setName(kCoinName);
        coin->setPosition(start);
        // Hidden until its delay is over; otherwise all ten would be stacked visibly at the start.
        coin->setVisible(false);
        layer->addChild(coin);
        engine::FiniteTimeAction* arrived = nullptr;
        // Only the last coin carries the callback: k = 9 waits 0.2 + 0.9 = 1.1 s and flies 0.5 s,
        // so onLast runs after about 1.6 s.
        if (k == kCoins - 1 && onLast) arrived = engine::CallFunc::create(onLast);
        coin->runAction(engine::Sequence::create(
            engine::DelayTime::create(kFirstDelay + kDelayStep * float(k)), engine::Show::create(),
            engine::EaseSineIn::create(flight ? flight->clone() : nullptr), arrived,
            engine::RemoveSelf::create()));
    }
}
