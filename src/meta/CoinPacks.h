// The coin packs sold for real money through the host, shared by the coin shop
// and the purchase callback, and the ten-coin flight that shows coins arriving
// in a wallet (the coin shop after a purchase, the rate dialog's reward).
#pragma once

#include <functional>
#include <string>

#include "engine/Types.h"

namespace engine {
class Node;
}

struct CoinPack {
    int coins = 0;
    float price = 0.0f;  // what the shop shows, in dollars
    const char* productId = "";
};

inline constexpr int kCoinPackCount = 7;
// Packs from this index on also remove interstitial ads.
inline constexpr int kFirstNoAdsPack = 2;
extern const CoinPack gCoinPacks[kCoinPackCount];

// The index of the pack with that product id; -1 for an id the game does not sell.
int findCoinPack(const std::string& productId);

struct CoinFlight {
    static constexpr int kCoins = 10;
    static constexpr float kFirstDelay = 0.2f;  // seconds before the first coin
    static constexpr float kDelayStep = 0.1f;   // seconds between two coins
    static constexpr float kFlightTime = 0.5f;  // seconds each coin flies
    static constexpr float kDip = 50.0f;        // the parabola's vertex lies this far below the start
    static constexpr const char* kCoinFrame = "match/images/ui/coin.png";
    static constexpr const char* kCoinName = "flying_coin";

    // Adds ten hidden coins (named kCoinName) to `layer` at `start` (the layer's
    // space); coin k waits 0.2 + 0.1 k s, appears, flies to `end` along a parabola
    // dipping 50 below the start under a sine ease-in, and removes itself.
    // `onLast` runs when the last coin has arrived. Nothing for a null layer.
    static void fly(engine::Node* layer, const engine::Vec2& start, const engine::Vec2& end,
                    std::function<void()> onLast = nullptr);
};
