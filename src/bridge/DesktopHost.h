// The host on the desktop, where there is no store, billing or ad network: every
// request is logged as one line, no rewarded video is ever available, and a
// purchase never completes. Tests install a recording host of their own with
// GGBridge::setHost instead.
#pragma once

#include <string>

#include "bridge/HostInterface.h"

class DesktopHost : public HostInterface {
public:
    void sendLevelLog(int level, int kind) override;
    void sendPayInfo(float price, float coins) override;
    void buyProduct(const std::string& productId) override;
    void delayShowInterstitial(float delaySeconds, int kind) override;
    bool hasRewardVideoAds() override { return false; }
    void showRewardVideoAds(int rewardId) override;
    void rateApp() override;
    void showPopWindow() override;
};
