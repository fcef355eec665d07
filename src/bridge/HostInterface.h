// What the game asks of the application around it: analytics, purchases,
// interstitial and rewarded-video ads, the store page and the host's own pop-up
// window. On the phone the host application answers (through its native
// interface); on the desktop DesktopHost stands in for it. The game reaches the
// host only through GGBridge.
//
// Calls come from the game's main thread. A host that finishes something later
// (a purchase, a watched video) reports it through GGBridge::postPayFinish and
// GGBridge::postRewardedVideo, from any thread.
#pragma once

#include <string>

class HostInterface {
public:
    virtual ~HostInterface() = default;
    // Level analytics: kind 0 the play scene was built, 1 the level was won, 2 the
    // player gave up after running out of moves.
    virtual void sendLevelLog(int level, int kind) = 0;
    // A purchase was granted: its price (dollars) and the coins it gave.
    virtual void sendPayInfo(float price, float coins) = 0;
    // Starts buying a product (a coin pack's id).
    virtual void buyProduct(const std::string& productId) = 0;
    // Shows an interstitial ad after delaySeconds; kind 1 for the later levels.
    virtual void delayShowInterstitial(float delaySeconds, int kind) = 0;
    virtual bool hasRewardVideoAds() = 0;
    // Shows a rewarded video; when it was watched the host reports rewardId back.
    virtual void showRewardVideoAds(int rewardId) = 0;
    // Opens the game's store page.
    virtual void rateApp() = 0;
    virtual void showPopWindow() = 0;
};
