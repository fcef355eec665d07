// The host on the desktop, where there is no store, billing or ad network: every
// request is logged as one line. On its own it offers no rewarded video and a
// purchase never completes; with the developer menu installed (DesktopDevMenu)
// it offers videos, and the menu finishes purchases and videos by hand. Tests
// install a recording host of their own with GGBridge::setHost instead.
#pragma once

#include <string>

#include "bridge/HostInterface.h"

class DesktopHost : public HostInterface {
public:
    void sendLevelLog(int level, int kind) override;
    void sendPayInfo(float price, float coins) override;
    void buyProduct(const std::string& productId) override;
    void delayShowInterstitial(float delaySeconds, int kind) override;
    bool hasRewardVideoAds() override { return _developerMenu; }
    void showRewardVideoAds(int rewardId) override;
    void rateApp() override;
    void showPopWindow() override;

    // The developer menu is there to finish what the host is asked for.
    static void setDeveloperMenu(bool on) { _developerMenu = on; }

private:
    static bool _developerMenu;
};
