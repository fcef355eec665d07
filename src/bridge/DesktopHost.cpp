/*
 * Answers each host request with a log line and does nothing else, so no call here leads to a
 * callback. The one piece of state is the static developer-menu switch, shared by all instances;
 * it makes the purchase and video messages name the keys that finish the request by hand.
 */
#include "bridge/DesktopHost.h"

#include "engine/Log.h"

// Static, so the menu can set it without knowing which DesktopHost object is in use.
bool DesktopHost::_developerMenu = false;

void DesktopHost::sendLevelLog(int level, int kind) {
    engine::logInfo("host: level %d, event %d", level, kind);
}

void DesktopHost::sendPayInfo(float price, float coins) {
    // A price of 4.99 with 500 coins logs as "$4.99 for 500 coins".
    engine::logInfo("host: purchase granted, $%.2f for %.0f coins", double(price), double(coins));
}

void DesktopHost::buyProduct(const std::string& productId) {
    if (_developerMenu) {
        engine::logInfo("host: no store on the desktop; F10 and the pack's number finish buying \"%s\"",
                        productId.c_str());
    } else {
        engine::logInfo("host: no store on the desktop; \"%s\" is not bought", productId.c_str());
    }
}

void DesktopHost::delayShowInterstitial(float delaySeconds, int kind) {
    engine::logInfo("host: interstitial of kind %d in %.2f s (none on the desktop)", kind,
                    double(delaySeconds));
}

void DesktopHost::showRewardVideoAds(int rewardId) {
    if (_developerMenu) {
        engine::logInfo("host: no rewarded video on the desktop (reward %d); F10, 8 finishes watching one",
                        rewardId);
    } else {
        engine::logInfo("host: no rewarded video on the desktop (reward %d)", rewardId);
    }
}

void DesktopHost::rateApp() { engine::logInfo("host: no store page on the desktop"); }

void DesktopHost::showPopWindow() { engine::logInfo("host: no pop-up window on the desktop"); }
