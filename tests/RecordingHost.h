// A host for tests: it writes down every request the game makes of the
// application around it, as one line each in `calls`, and keeps the analytics
// and interstitial requests as values too. Whether a rewarded video is ready is
// the test's choice. Install it with GGBridge::setHost and take it out again
// (GGBridge::setHost(nullptr)) before it goes.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bridge/HostInterface.h"

namespace testing_support {

class RecordingHost : public HostInterface {
public:
    void sendLevelLog(int level, int kind) override {
        levelLogs.emplace_back(level, kind);
        add("level " + str(level) + " " + str(kind));
    }
    void sendPayInfo(float price, float coins) override {
        add("pay " + money(price) + " " + str(int(coins)));
    }
    void buyProduct(const std::string& productId) override { add("buy " + productId); }
    void delayShowInterstitial(float delaySeconds, int kind) override {
        interstitials.emplace_back(delaySeconds, kind);
        add("interstitial " + money(delaySeconds) + " " + str(kind));
    }
    bool hasRewardVideoAds() override {
        add("has video");
        return videoReady;
    }
    void showRewardVideoAds(int rewardId) override { add("video " + str(rewardId)); }
    void rateApp() override { add("rate"); }
    void showPopWindow() override { add("pop"); }

    std::vector<std::string> calls;
    std::vector<std::pair<int, int>> levelLogs;        // level, kind
    std::vector<std::pair<float, int>> interstitials;  // delay in seconds, kind
    bool videoReady = true;

private:
    void add(const std::string& line) { calls.push_back(line); }
    static std::string str(int n) { return std::to_string(n); }
    static std::string money(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", double(v));
        return text;
    }
};

}  // namespace testing_support
