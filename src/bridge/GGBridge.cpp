/*
 * Forwards the game's requests to the current host and brings the host's results back into the
 * game. Outgoing calls look the host up each time, so a change through setHost takes effect with
 * the next call. Results take two steps: a post method queues a closure, and the main thread later
 * runs the matching handler, which updates an open dialog or the saved coins.
 */
#include "bridge/GGBridge.h"

#include "bridge/DesktopHost.h"
#include "engine/MainThreadQueue.h"
#include "meta/BuyCoinDialog.h"
#include "meta/CoinPacks.h"
#include "meta/GameData.h"
#include "meta/OutofMovesDialog.h"

namespace {

HostInterface* gInstalledHost = nullptr;

HostInterface* desktopHost() {
    // Built on first use and kept until the program ends, so the pointer handed out stays valid.
    static DesktopHost host;
    return &host;
}

}  // namespace

void GGBridge::setHost(HostInterface* host) { gInstalledHost = host; }

HostInterface* GGBridge::getHost() { return gInstalledHost ? gInstalledHost : desktopHost(); }

void GGBridge::sendUMEvent(int level, int kind) { getHost()->sendLevelLog(level, kind); }

void GGBridge::sendUmengPayInfo(float price, float coins) { getHost()->sendPayInfo(price, coins); }

void GGBridge::buyProduct(const std::string& productId) { getHost()->buyProduct(productId); }

void GGBridge::delayShowInterstitialAd(float delay, int kind) {
    getHost()->delayShowInterstitial(delay, kind);
}

bool GGBridge::hasRewardVideoAds() { return getHost()->hasRewardVideoAds(); }

void GGBridge::showRewardVideoAds(int rewardId) { getHost()->showRewardVideoAds(rewardId); }

void GGBridge::rateApp() { getHost()->rateApp(); }

void GGBridge::showPopWindow() { getHost()->showPopWindow(); }

void GGBridge::postPayFinish(const std::string& productId) {
    // The id is captured by value because the closure runs after this call has returned, when the
    // caller's string may be gone.
    engine::MainThreadQueue::getInstance()->performInMainThread([productId] { buySuccess(productId); });
}

void GGBridge::postRewardedVideo(int rewardId) {
    engine::MainThreadQueue::getInstance()->performInMainThread([rewardId] { onRewardedVideo(rewardId); });
}

void GGBridge::buySuccess(const std::string& productId) {
    const int index = findCoinPack(productId);
    if (index < 0) return;
    const CoinPack& pack = gCoinPacks[index];
    // One branch or the other grants the pack, so the coins are not added here when the shop is
    // open.
    if (BuyCoinDialog::_instance) {
        BuyCoinDialog::_instance->onPayFinish(index);
    } else {
        GameData::getInstance()->plusCoin(pack.coins);
    }
    sendUmengPayInfo(pack.price, float(pack.coins));
}

void GGBridge::onRewardedVideo(int rewardId) {
    if (rewardId != kRewardMove5) return;
    if (OutofMovesDialog::_instance) OutofMovesDialog::_instance->onVideoAdsRewardedMove5();
}

bool GGBridge::isNoAds() { return GameData::isNoAdsFromAnyThread(); }

int GGBridge::getTopLevel() { return GameData::getTopLevelFromAnyThread(); }

void AdsControl::delayFullAds(float delaySeconds, int kind) {
    // Reads GameData directly rather than its atomic mirror, which ties this call to the main
    // thread.
    if (GameData::getInstance()->isNoAds()) return;
    GGBridge::delayShowInterstitialAd(delaySeconds, kind);
}
