/*
 * Answers requests to the host with a log line and returns at once, so the game's calls run
 * through with no service behind them.
 */
#include "bridge/DesktopHost.h"

#include "engine/Log.h"

void DesktopHost::sendLevelLog(int level, int kind) {
    engine::logInfo("host: level %d, event %d", level, kind);
}

void DesktopHost::sendPayInfo(float price, float coins) {
    engine::logInfo("host: purchase granted, $%.2f for %.0f coins", double(price), double(coins));
}

// Nothing is posted back to GGBridge, so the request ends here and no coins are granted.
void DesktopHost::buyProduct(const std::string& productId) {
    engine::logInfo("host: no store on the desktop; \"%s\" is not bought", productId.c_str());
}

void DesktopHost::delayShowInterstitial(float delaySeconds, int kind) {
    engine::logInfo("host: interstitial of kind %d in %.2f s (none on the desktop)", kind,
                    double(delaySeconds));
}

// No reward callback follows, whatever the id.
void DesktopHost::showRewardVideoAds(int rewardId) {
    engine::logInfo("host: no rewarded video on the desktop (reward %d)", rewardId);
}

void DesktopHost::rateApp() { engine::logInfo("host: no store page on the desktop"); }

void DesktopHost::showPopWindow() { engine::logInfo("host: no pop-up window on the desktop"); }
