// The host's callbacks fired from several of its threads at once while the main
// loop runs: purchases and rewarded videos reach the game only on the main
// thread, each exactly once, and the two queries answer from any thread while
// the game changes what they read. Run under ThreadSanitizer by
// scripts/test.sh --tsan, which reports any access that is not ordered.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "bridge/GGBridge.h"
#include "engine/MainThreadQueue.h"
#include "level/Level.h"
#include "meta/BuyCoinDialog.h"
#include "meta/OutofMovesDialog.h"
#include "meta/ShopFixture.h"

namespace {

constexpr int kHostThreads = 4;

// Counts the requests the game makes of the host from anywhere but the main thread.
class MainThreadHost : public testing_support::RecordingHost {
public:
    void sendPayInfo(float price, float coins) override {
        check();
        RecordingHost::sendPayInfo(price, coins);
    }
    std::atomic<int> offMainThread{0};

private:
    void check() {
        if (std::this_thread::get_id() != mainThread_) ++offMainThread;
    }
    std::thread::id mainThread_ = std::this_thread::get_id();
};

class HostCallbackThreadsTest : public shoptest::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        GGBridge::setHost(&mainHost);
    }

    // Runs fire(thread index) on kHostThreads threads that start together, and
    // steps the game (each step drains the main-thread queue) until they are done.
    template <typename Fire>
    void fireFromHostThreads(Fire fire) {
        std::atomic<bool> go{false};
        std::atomic<int> done{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kHostThreads; ++t) {
            threads.emplace_back([&, t] {
                while (!go.load()) std::this_thread::yield();
                fire(t);
                ++done;
            });
        }
        go = true;
        while (done.load() < kHostThreads) {
            step();
            // Game state read on the main thread while the host threads post.
            (void)data()->getCoin();
        }
        for (auto& t : threads) t.join();
        step();
    }

    // Nothing the host posted is left; the open shop queues its grants once more.
    static void expectQueueDrained() {
        step();
        EXPECT_EQ(engine::MainThreadQueue::getInstance()->pendingCount(), 0u);
    }

    // Counts coin changes that reach the screens anywhere but the main thread.
    void watchCoins() {
        data()->coinListener = [this](int) {
            ++coinChanges;
            if (std::this_thread::get_id() != mainThread) ++coinChangesOffMain;
        };
    }

    MainThreadHost mainHost;
    const std::thread::id mainThread = std::this_thread::get_id();
    int coinChanges = 0;
    int coinChangesOffMain = 0;
};

TEST_F(HostCallbackThreadsTest, PurchasesFromManyHostThreadsAreGrantedOnceEachOnTheMainThread) {
    constexpr int kPerThread = 50;
    // Two packs the game sells and one id it does not.
    const char* ids[] = {"pay_gems1000", "pay_gems1000removead", "pay_gems5000"};
    for (bool shopOpen : {false, true}) {
        SCOPED_TRACE(shopOpen ? "shop open" : "shop closed");
        if (shopOpen) {
            ASSERT_NE(openShop(), nullptr);
        }
        watchCoins();
        coinChanges = 0;
        mainHost.calls.clear();
        const int coinsBefore = data()->getCoin();

        fireFromHostThreads([&](int t) {
            for (int i = 0; i < kPerThread; ++i) GGBridge::postPayFinish(ids[(t + i) % 3]);
        });
        expectQueueDrained();
        if (shopOpen) step(120);  // the last coins of the shop's flights land

        int sold1000 = 0;
        int sold5000 = 0;
        for (int t = 0; t < kHostThreads; ++t) {
            for (int i = 0; i < kPerThread; ++i) {
                sold1000 += (t + i) % 3 == 0;
                sold5000 += (t + i) % 3 == 2;
            }
        }
        EXPECT_EQ(data()->getCoin(), coinsBefore + sold1000 * 1000 + sold5000 * 5000);
        EXPECT_EQ(mainHost.calls.size(), size_t(sold1000 + sold5000));
        EXPECT_EQ(mainHost.offMainThread.load(), 0);
        EXPECT_GE(coinChanges, sold1000 + sold5000);
        EXPECT_EQ(coinChangesOffMain, 0);
        EXPECT_FALSE(data()->isNoAds());  // neither pack ends the ads
    }
}

TEST_F(HostCallbackThreadsTest, RewardedVideosFromManyHostThreadsContinueTheLevelOnce) {
    Level level;
    engine::RefPtr<OutofMovesDialog> dialog = openOutOfMovesDialog(level);
    ASSERT_NE(dialog.get(), nullptr);
    int continued = 0;
    bool continuedOffMain = false;
    dialog->onVideoContinue = [&] {
        ++continued;
        continuedOffMain = continuedOffMain || std::this_thread::get_id() != mainThread;
    };

    // Every thread reports the five-moves reward, and other ids, several times:
    // a host that reports one video twice must not pay it twice.
    fireFromHostThreads([](int) {
        for (int i = 0; i < 5; ++i) {
            GGBridge::postRewardedVideo(7);
            GGBridge::postRewardedVideo(GGBridge::kRewardMove5);
        }
    });
    expectQueueDrained();
    step(30);
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(continuedOffMain);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(HostCallbackThreadsTest, TheQueriesAnswerFromHostThreadsWhileTheGameChangesThem) {
    std::atomic<bool> stop{false};
    std::atomic<int> wentBack{0};
    std::atomic<long> answers{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < kHostThreads; ++t) {
        readers.emplace_back([&] {
            int lastTop = 1;
            bool sawNoAds = false;
            while (!stop.load()) {
                const int top = GGBridge::getTopLevel();
                const bool noAds = GGBridge::isNoAds();
                // Neither ever goes back while the game only moves them forward.
                if (top < lastTop || (sawNoAds && !noAds)) ++wentBack;
                lastTop = top;
                sawNoAds = noAds;
                ++answers;
            }
        });
    }
    // The game starts changing once every reader is asking, so the queries overlap
    // the changes even when the readers' threads are slow to be scheduled.
    while (answers.load() < kHostThreads) std::this_thread::yield();
    for (int level = 1; level <= 300; ++level) {
        data()->onLevelPass(level, 1000, 3);
        if (level == 150) data()->setNoAds();
        std::this_thread::yield();
    }
    stop = true;
    for (auto& r : readers) r.join();
    EXPECT_EQ(wentBack.load(), 0);
    EXPECT_GT(answers.load(), 0);
    EXPECT_EQ(GGBridge::getTopLevel(), 301);
    EXPECT_TRUE(GGBridge::isNoAds());
}

}  // namespace
