// The game's only door to the host application (HostInterface): analytics,
// purchases, ads, the store page and the host's pop-up window, and the host's
// two callbacks that change the game: a purchase finished, a rewarded video
// watched.
//
// Every call goes to the installed host, or to a DesktopHost when none is
// installed. The host's callbacks arrive on the host's threads: they only queue
// work to engine::MainThreadQueue (postPayFinish, postRewardedVideo), and the
// main loop runs buySuccess / onRewardedVideo on the main thread. isNoAds and
// getTopLevel are safe from any thread too. Everything else is main thread only.
#pragma once

#include <string>

class HostInterface;

struct GGBridge {
    // The reward id of the video that continues a failed level with five moves.
    static constexpr int kRewardMove5 = 2;

    // Not owned; it must outlive its use. Null: the desktop host.
    static void setHost(HostInterface* host);
    // Never null.
    static HostInterface* getHost();

    // ---- calls into the host
    static void sendUMEvent(int level, int kind);
    static void sendUmengPayInfo(float price, float coins);
    static void buyProduct(const std::string& productId);
    static void delayShowInterstitialAd(float delay, int kind);
    static bool hasRewardVideoAds();
    static void showRewardVideoAds(int rewardId);
    static void rateApp();
    static void showPopWindow();

    // ---- the host's callbacks
    // Safe from any thread: queue buySuccess / onRewardedVideo to the main thread.
    static void postPayFinish(const std::string& productId);
    static void postRewardedVideo(int rewardId);
    // A purchase finished (main thread): an id the game does not sell is ignored;
    // otherwise the open coin shop grants the pack (coins, its coin flight and,
    // from the third pack on, no more interstitials) or, with the shop closed, the
    // coins alone are added; then the purchase goes to analytics.
    static void buySuccess(const std::string& productId);
    // A rewarded video was watched (main thread): reward 2 continues the failed
    // level through the open out-of-moves dialog; nothing without one, nor for
    // other ids.
    static void onRewardedVideo(int rewardId);
    // What the host asks of the game, to keep its own ads quiet. Safe from any
    // thread: they read GameData's atomic mirrors, never the saved data itself,
    // which the main thread may be changing (or have deleted at shutdown).
    static bool isNoAds();
    static int getTopLevel();
};

// The no-ads rule in front of interstitials.
struct AdsControl {
    // Asks the host for an interstitial, unless the player bought the ad-free packs.
    static void delayFullAds(float delaySeconds, int kind);
};
