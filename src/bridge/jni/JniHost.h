// The host application on the phone: every request goes to a static method of
// one of its Java classes (AppActivity, AdsController, CPController) through
// JniHelper. Loading the library into a Java VM installs it as the game's host
// (JNI_OnLoad); a method the host lacks leaves the request without effect.
#pragma once

#include <string>

#include "bridge/HostInterface.h"

class JniHost : public HostInterface {
public:
    // The host's class names, in the package set by the build.
    static constexpr const char* kActivityClass = "AppActivity";
    static constexpr const char* kAdsClass = "AdsController";
    static constexpr const char* kRatingClass = "CPController";

    // The one instance JNI_OnLoad installs; it lives until the process ends.
    static JniHost* getInstance();

    void sendLevelLog(int level, int kind) override;
    void sendPayInfo(float price, float coins) override;
    void buyProduct(const std::string& productId) override;
    void delayShowInterstitial(float delaySeconds, int kind) override;
    bool hasRewardVideoAds() override;
    void showRewardVideoAds(int rewardId) override;
    void rateApp() override;
    void showPopWindow() override;
};
