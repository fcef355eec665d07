/*
 * Passes each game request to one static Java method of the host, choosing the class by constant,
 * the method by text and the signature by which JniHelper function is called, so a mismatch with
 * the Java side still compiles and shows only when the request is made.
 */
#include "bridge/jni/JniHost.h"

#include "bridge/jni/JniHelper.h"

JniHost* JniHost::getInstance() {
    static JniHost host;
    return &host;
}

void JniHost::sendLevelLog(int level, int kind) {
    JniHelper::callStaticVoidMethodWithInts(kActivityClass, "sendLevelLog", level, kind);
}

void JniHost::sendPayInfo(float price, float coins) {
    JniHelper::callStaticVoidMethodWithFloats(kActivityClass, "sendUmengPayInfo", price, coins);
}

void JniHost::buyProduct(const std::string& productId) {
    JniHelper::callStaticVoidMethodWithString(kActivityClass, "buyProduct", productId);
}

void JniHost::delayShowInterstitial(float delaySeconds, int kind) {
    JniHelper::callStaticVoidMethodWithFloatAndInt(kAdsClass, "delayShowInterstitial", delaySeconds, kind);
}

// A call that cannot be made also answers false, the same as having no video.
bool JniHost::hasRewardVideoAds() {
    return JniHelper::callStaticBooleanMethod(kAdsClass, "hasRewardVideoAds");
}

void JniHost::showRewardVideoAds(int rewardId) {
    JniHelper::callStaticVoidMethodWithInt(kAdsClass, "showRewardVideoAds", rewardId);
}

void JniHost::rateApp() { JniHelper::callStaticVoidMethod(kRatingClass, "rateApp"); }

void JniHost::showPopWindow() { JniHelper::callStaticVoidMethod(kRatingClass, "showPopWindow"); }
