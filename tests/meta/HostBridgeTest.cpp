// The host bridge with a recording host: purchases granted through the open coin
// shop or on their own, ids the game does not sell, callbacks from the host's
// threads that wait for the main loop, rewarded videos reaching the out-of-moves
// dialog, and the no-ads rule in front of interstitials; and the desktop host
// that stands in when none is set.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "bridge/DesktopHost.h"
#include "bridge/GGBridge.h"
#include "engine/Label.h"
#include "level/Level.h"
#include "meta/BuyCoinDialog.h"
#include "meta/CoinPacks.h"
#include "meta/OutofMovesDialog.h"
#include "meta/ShopFixture.h"
#include "support/Util.h"

namespace {

using HostBridgeTest = shoptest::ShopFixture;

// An id has to match a pack's name exactly. Each refused id leaves the starting 500 coins
// untouched, reports no payment to the host, keeps the ads and launches no coin flight in the open
// shop.
TEST_F(HostBridgeTest, IdsTheGameDoesNotSellGrantNothingAndSendNothing) {
    BuyCoinDialog* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // Near misses of "pay_gems1000": something appended, nothing at all, other letter case, the
    // amount cut off, and a trailing space. A prefix match or a comparison that ignores case or
    // trims blanks would grant one of them.
    for (const char* id : {"pay_gems1000removead", "", "PAY_GEMS1000", "pay_gems", "pay_gems1000 "}) {
        GGBridge::buySuccess(id);
        step();
        EXPECT_EQ(data()->getCoin(), 500) << id;
    }
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(data()->isNoAds());
    EXPECT_EQ(flyingCoins(shop), 0);
}

TEST_F(HostBridgeTest, APurchaseWithTheShopClosedAddsTheCoinsButKeepsTheAds) {
    // The result depends on this: with a shop open, the same pack would also set the no-ads flag,
    // as the next test shows.
    ASSERT_EQ(BuyCoinDialog::_instance, nullptr);
    GGBridge::buySuccess("pay_gems12000");
    // There is no step() before this check, so without a shop the coins must be credited inside
    // buySuccess itself.
    EXPECT_EQ(data()->getCoin(), 500 + 12000);
    EXPECT_FALSE(data()->isNoAds());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"pay 9.99 12000"}));
}

// In the open shop the coins arrive with their flight; the third pack and the
// later ones also end the interstitials, the first two do not.
TEST_F(HostBridgeTest, APurchaseInTheOpenShopFliesItsCoinsAndTheBiggerPacksEndTheAds) {
    struct Case {
        const char* id;
        int coins;
        bool noAds;
        const char* sent;
    };
    // The no-ads pack comes last because the flag stays set in the saved data. Placed first, it
    // would make the expected false of the two smaller packs fail.
    const Case cases[] = {
        {"pay_gems5000", 5000, false, "pay 4.99 5000"},
        {"pay_gems1000", 1000, false, "pay 0.99 1000"},
        {"pay_gems12000", 12000, true, "pay 9.99 12000"},
    };
    BuyCoinDialog* shop = openShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(BuyCoinDialog::_instance, shop);
    auto* wallet = dynamic_cast<engine::Label*>(pro::Util::getChildByName(shop->getRootNode(), "count"));
    ASSERT_NE(wallet, nullptr);
    // Running total over the cases: 500, then 5500, 6500 and 18500. The wallet label must show the
    // same number as the saved data after each purchase.
    int coins = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        host.calls.clear();
        GGBridge::buySuccess(c.id);
        // Checked before step(), so the payment report has to leave with the purchase and not with
        // the arriving coins.
        EXPECT_EQ(host.calls, (std::vector<std::string>{c.sent}));
        step();
        coins += c.coins;
        EXPECT_EQ(data()->getCoin(), coins);
        EXPECT_EQ(wallet->getString(), std::to_string(coins));
        EXPECT_EQ(data()->isNoAds(), c.noAds);
        // The flight has ten coins whatever the pack is worth.
        EXPECT_EQ(flyingCoins(shop), 10);
        step(100);  // the last coin leaves at 1.1 s and lands at 1.6 s
        // The sky must be empty before the next purchase, or leftovers would be added to its count
        // of ten. ASSERT stops here because the later cases would be meaningless.
        ASSERT_EQ(flyingCoins(shop), 0);
    }
}

TEST_F(HostBridgeTest, HostCallbacksFromOtherThreadsWaitForTheMainLoop) {
    std::thread hostThread([] {
        GGBridge::postPayFinish("pay_gems1000");
        GGBridge::postPayFinish("not_ours");
        GGBridge::postRewardedVideo(7);
    });
    // Joining first makes the next check deterministic: the posts have been made, so a grant done
    // directly on the host's thread would already show up as more than 500 coins.
    hostThread.join();
    EXPECT_EQ(data()->getCoin(), 500) << "granted outside the main loop";
    step();
    // One step handles the whole queue: 500 + 1000 = 1500. The unknown id and the reward of kind 7
    // add nothing and do not hold up the valid purchase.
    EXPECT_EQ(data()->getCoin(), 1500);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"pay 0.99 1000"}));
}

// Only the five-moves reward continues the level, and only through an open
// out-of-moves dialog.
TEST_F(HostBridgeTest, ARewardedVideoContinuesOnlyThroughAnOpenOutOfMovesDialog) {
    GGBridge::postRewardedVideo(GGBridge::kRewardMove5);
    step();
    EXPECT_EQ(OutofMovesDialog::_instance, nullptr);
    EXPECT_EQ(data()->getCoin(), 500);
    EXPECT_TRUE(host.calls.empty());

    Level level;
    engine::RefPtr<OutofMovesDialog> dialog = openOutOfMovesDialog(level);
    ASSERT_NE(dialog.get(), nullptr);
    int continued = 0;
    dialog->onVideoContinue = [&continued] { ++continued; };

    std::thread hostThread([] {
        GGBridge::postRewardedVideo(7);
        GGBridge::postRewardedVideo(GGBridge::kRewardMove5);
    });
    hostThread.join();
    EXPECT_EQ(continued, 0) << "continued outside the main loop";
    step();
    EXPECT_EQ(continued, 1);
    step(30);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(HostBridgeTest, WithNoAdsBoughtNoInterstitialReachesTheHost) {
    AdsControl::delayFullAds(0.3f, 1);
    // The first request is the control: it shows that interstitials do reach the host, so the
    // silence after setNoAds() means something.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"interstitial 0.30 1"}));
    data()->setNoAds();
    EXPECT_TRUE(GGBridge::isNoAds());
    AdsControl::delayFullAds(0.3f, 0);
    AdsControl::delayFullAds(0.0f, 1);
    // Still the single call from before the purchase: neither the other kind nor a zero delay gets
    // round the flag.
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(HostBridgeTest, EveryCallGoesToTheInstalledHostWithItsArguments) {
    GGBridge::sendUMEvent(12, 2);
    GGBridge::sendUmengPayInfo(19.99f, 25000.0f);
    GGBridge::buyProduct("pay_gems53000");
    GGBridge::delayShowInterstitialAd(0.45f, 1);
    EXPECT_TRUE(GGBridge::hasRewardVideoAds());
    // The answer is asked from the host each time and not remembered, so flipping the host's flag
    // changes the next result.
    host.videoReady = false;
    EXPECT_FALSE(GGBridge::hasRewardVideoAds());
    GGBridge::showRewardVideoAds(2);
    GGBridge::rateApp();
    GGBridge::showPopWindow();
    // Calls are compared in order. "has video" appears twice because the recording host notes the
    // question whatever it answers.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"level 12 2", "pay 19.99 25000", "buy pay_gems53000",
                                                    "interstitial 0.45 1", "has video", "has video",
                                                    "video 2", "rate", "pop"}));
    EXPECT_EQ(GGBridge::getTopLevel(), 1);
}

TEST_F(HostBridgeTest, WithoutAHostTheDesktopHostLogsEachRequestAndOffersNoVideo) {
    GGBridge::setHost(nullptr);
    // Clearing the host must not leave a null pointer behind, since the bridge's calls below still
    // need something to go to.
    HostInterface* desktop = GGBridge::getHost();
    ASSERT_NE(desktop, nullptr);
    EXPECT_NE(dynamic_cast<DesktopHost*>(desktop), nullptr);

    testing_support::LogCapture log;
    EXPECT_FALSE(GGBridge::hasRewardVideoAds());
    GGBridge::sendUMEvent(3, 0);
    GGBridge::sendUmengPayInfo(0.99f, 1000.0f);
    GGBridge::buyProduct("pay_gems1000");
    GGBridge::delayShowInterstitialAd(0.3f, 0);
    GGBridge::showRewardVideoAds(2);
    GGBridge::rateApp();
    GGBridge::showPopWindow();
    // Eight calls, seven lines: the question about videos is not a request and logs nothing. That
    // makes the purchase the third line, index 2; the size is asserted first so that indexing
    // stays in range.
    ASSERT_EQ(log.lines.size(), 7u);
    EXPECT_NE(log.lines[2].find("pay_gems1000"), std::string::npos) << log.lines[2];
    // The desktop's store never completes a purchase.
    step();
    EXPECT_EQ(data()->getCoin(), 500);
}

}  // namespace
