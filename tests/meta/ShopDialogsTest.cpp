// The booster shop, the coin shop's face and the settings and rate dialogs, on
// small layouts of our own: prices, buying with and without enough coins, a
// booster not yet enabled, the wallet after the coin shop closes; the packs'
// texts and buy buttons; the music and sound pairs, the back key, the exit and
// rate buttons; the rate prompt's reward rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "meta/BoosterManager.h"
#include "meta/BuyBoosterDialog.h"
#include "meta/BuyCoinDialog.h"
#include "meta/CoinPacks.h"
#include "meta/LevelSelectScene.h"
#include "meta/RateDailog.h"
#include "meta/SettingsDialog.h"
#include "meta/ShopFixture.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {

// Nothing here sets this amount. It has to equal what a new player gets from the game data, and
// the tests count expected balances from it, so a changed starting wallet shows up as many failed
// balance checks.
constexpr int kStartCoins = 500;  // a first start's wallet

// Gives the tests small JSON layouts whose node names and positions the dialogs and helpers rely
// on. A test usually creates a dialog through showDialog, acts on it by tapButton, a key or a
// direct call, lets settle run the animations out, and then reads labels, visibility and the
// wallet. The dialogs find their parts by name, so renaming a node in a layout means changing the
// lookups too.
class ShopDialogsTest : public shoptest::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        writeCoinShopLayout();
        // Texts start as "?" so that a check passes only if the dialog filled the label in. The
        // price sits inside btn_buy, and the wallet count and btn_plus inside btn_coin, so the
        // position of btn_plus is relative to its parent.
        writeLayout("match/scene/BuyBoosterDlg.csb", R"({"version": 1, "nodes": [
            {"type": "Button", "name": "btn_close", "size": [40, 40], "position": [1000, 600]},
            {"type": "Sprite", "name": "img_booster", "position": [640, 420]},
            {"type": "Label", "name": "lbl_title", "text": "?"},
            {"type": "Label", "name": "lbl_text", "text": "?"},
            {"type": "Button", "name": "btn_buy", "size": [120, 50], "position": [640, 200], "children": [
              {"type": "Label", "name": "lbl_cost", "text": "?"}]},
            {"type": "Button", "name": "btn_coin", "size": [100, 40], "position": [300, 660], "children": [
              {"type": "Label", "name": "count", "text": "?"},
              {"type": "Button", "name": "btn_plus", "size": [30, 30], "position": [90, 20]}]}]})");
        // The on and off buttons of a pair share one position, so a tap there must reach whichever
        // of the two is showing at that moment.
        writeLayout("match/scene/SettingDlg.csb", R"({"version": 1, "nodes": [
            {"type": "Label", "name": "lbl_title", "text": "Settings"},
            {"type": "Button", "name": "btn_close", "size": [40, 40], "position": [1000, 600]},
            {"type": "Button", "name": "btn_music_on", "size": [60, 60], "position": [500, 400]},
            {"type": "Button", "name": "btn_music_off", "size": [60, 60], "position": [500, 400]},
            {"type": "Button", "name": "btn_sound_on", "size": [60, 60], "position": [780, 400]},
            {"type": "Button", "name": "btn_sound_off", "size": [60, 60], "position": [780, 400]},
            {"type": "Button", "name": "btn_exit", "size": [100, 50], "position": [500, 200]},
            {"type": "Button", "name": "btn_rate", "size": [100, 50], "position": [780, 200]}]})");
        writeLayout("match/scene/RateDlg.csb", R"({"version": 1, "nodes": [
            {"type": "Button", "name": "btn_close", "size": [40, 40], "position": [1000, 600]},
            {"type": "Button", "name": "btn_rate", "size": [100, 50], "position": [500, 200]},
            {"type": "Button", "name": "btn_no", "size": [100, 50], "position": [780, 200]},
            {"type": "Node", "name": "rewardNode", "position": [640, 400]}]})");
    }

    // Shows the dialog on the scene (order 5, as the play scene does) and lets it slide in.
    template <typename Dialog>
    Dialog* showDialog(Dialog* dialog) {
        held.push_back(dialog);  // tests look at dialogs after they have closed
        // A null dialog is not shown but still returned, so the caller's ASSERT_NE reports the
        // failed creation instead of a crash here.
        if (dialog) dialog->show(scene, 5);
        settle();
        return dialog;
    }
    BuyBoosterDialog* openBoosterShop(BoosterType type) {
        return showDialog(BuyBoosterDialog::create(type, scene));
    }
    // Settles slides and press animations.
    static void settle() { step(30); }

    // A missing node, or one that is not a label, gives a marker text with its name in it. The
    // comparison then fails with a readable message rather than on a null pointer.
    static std::string text(const engine::Node* root, const std::string& name) {
        auto* label = dynamic_cast<engine::Label*>(pro::Util::getChildByName(root, name));
        return label ? label->getString() : "<no label " + name + ">";
    }
    // Returns false for a missing node as well as for a hidden one, so a false result alone does
    // not prove that the node exists.
    static bool shown(const engine::Node* root, const std::string& name) {
        const engine::Node* node = pro::Util::getChildByName(root, name);
        return node && node->isVisible();
    }
    // Taps a named button of a dialog at its place on the screen.
    static void tapButton(const engine::Node* root, const std::string& name) {
        const engine::Node* button = pro::Util::getChildByName(root, name);
        // ASSERT_NE leaves only this helper, not the test that called it. The failure is recorded,
        // no tap is sent, and the test runs on.
        ASSERT_NE(button, nullptr) << name;
        // The tap goes to a point on the screen, not to the button object, so the dialog must have
        // finished sliding in first. The world position also accounts for nested buttons such as
        // btn_plus.
        tap(pro::Util::getWorldPosition(button));
    }
    // Reaches the wanted balance by adding the difference, which is negative when lowering it:
    // from 500 to 449 it adds -51.
    static void setCoins(int coins) { data()->plusCoin(coins - data()->getCoin()); }
    static int count(BoosterType type) { return data()->getBoosterCount(type); }

    // Owning references keep closed popups alive until the fixture goes away, which makes
    // getParent() and label checks after closing valid. gtest builds a new fixture for each test,
    // so the list starts empty.
    std::vector<engine::RefPtr<pro::Popup>> held;
};

// ---------------------------------------------------------------- booster shop

TEST_F(ShopDialogsTest, BoosterShopShowsThePriceOfThreePiecesNameAndDescription) {
    struct Case {
        BoosterType type;
        const char* price;
    };
    // Prices are for three pieces together: 3 x 50, 3 x 75, 3 x 100 and 3 x 150.
    const Case cases[] = {{BoosterType::Linear, "150"},
                          {BoosterType::Bomb, "225"},
                          {BoosterType::Rainbow, "300"},
                          {BoosterType::Spoon, "450"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(BoosterManager::getItemName(c.type));
        BuyBoosterDialog* dialog = openBoosterShop(c.type);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(std::to_string(dialog->getPrice()), c.price);
        EXPECT_EQ(text(dialog, "lbl_cost"), c.price);
        EXPECT_EQ(text(dialog, "lbl_title"), BoosterManager::getItemName(c.type));
        EXPECT_EQ(text(dialog, "lbl_text"), BoosterManager::getItemDescription(c.type));
        EXPECT_EQ(text(dialog, "count"), std::to_string(kStartCoins));
        dialog->close();
        settle();
    }
}

TEST_F(ShopDialogsTest, WithTooFewCoinsTheSpoonShopOpensTheCoinShopInsteadOfBuying) {
    // One coin short of the spoon price of 450, the nearest balance that must be refused.
    setCoins(449);
    BuyBoosterDialog* dialog = openBoosterShop(BoosterType::Spoon);
    ASSERT_NE(dialog, nullptr);
    // Calling buy() directly skips the button's press animation, so a single step is enough before
    // looking for the coin shop.
    dialog->buy();
    step();
    ASSERT_NE(BuyCoinDialog::_instance, nullptr);
    EXPECT_EQ(BuyCoinDialog::_instance->getParent(), dialog);
    EXPECT_EQ(data()->getCoin(), 449);
    EXPECT_EQ(count(BoosterType::Spoon), 3);
    EXPECT_EQ(dialog->getParent(), scene) << "the booster shop stays open";
}

TEST_F(ShopDialogsTest, WithEnoughCoinsTheSpoonShopTakesThemAddsThreeAndCloses) {
    // Exactly the price, so this also checks that a balance equal to the cost is accepted and
    // leaves 0.
    setCoins(450);
    int heard = 0;
    data()->boosterListeners[static_cast<int>(BoosterType::Spoon)] = [&heard] { ++heard; };
    BuyBoosterDialog* dialog = openBoosterShop(BoosterType::Spoon);
    ASSERT_NE(dialog, nullptr);
    tapButton(dialog, "btn_buy");
    EXPECT_EQ(data()->getCoin(), 450) << "the purchase waits for the press animation";
    settle();
    EXPECT_EQ(data()->getCoin(), 0);
    EXPECT_EQ(count(BoosterType::Spoon), 6);
    // One notification for the whole purchase, not one for each of the three pieces.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(text(dialog, "count"), "0");
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(BuyCoinDialog::_instance, nullptr);
    // The listener holds a reference to the local heard, so it must not stay registered once this
    // test returns.
    data()->boosterListeners[static_cast<int>(BoosterType::Spoon)] = nullptr;
}

TEST_F(ShopDialogsTest, BuyingABoosterThePlayerDidNotHaveYetEnablesItWithThreePieces) {
    // The disabled marker is stored where the count normally goes. It has to be written before
    // resetForTesting, so that the game data starts again from a store that already contains it.
    store.setIntegerForKey(GameData::getBoosterCountKey(BoosterType::Rainbow), GameData::kBoosterDisabled);
    GameData::resetForTesting(&store);
    ASSERT_FALSE(data()->getBoosterEnabled(BoosterType::Rainbow));
    BuyBoosterDialog* dialog = openBoosterShop(BoosterType::Rainbow);
    ASSERT_NE(dialog, nullptr);
    dialog->buy();
    EXPECT_TRUE(data()->getBoosterEnabled(BoosterType::Rainbow));
    // Exactly three: the marker that stood in the count's place must not be added into the sum.
    EXPECT_EQ(count(BoosterType::Rainbow), 3);
    EXPECT_EQ(data()->getCoin(), kStartCoins - 300);
}

TEST_F(ShopDialogsTest, TheWalletOfTheBoosterShopCatchesUpWhenTheCoinShopCloses) {
    BuyBoosterDialog* dialog = openBoosterShop(BoosterType::Bomb);
    ASSERT_NE(dialog, nullptr);
    tapButton(dialog, "btn_plus");
    // The coin shop is already there right after the tap, with no settle between, unlike a
    // purchase through btn_buy, which waits for the press animation.
    BuyCoinDialog* shop = BuyCoinDialog::_instance;
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getParent(), dialog);
    settle();
    // Plays the part of the host reporting a finished payment. The open coin shop updates its own
    // count, while the booster shop below still shows 500 until the coin shop has closed.
    GGBridge::buySuccess("pay_gems1000");
    step();
    EXPECT_EQ(text(shop, "count"), std::to_string(kStartCoins + 1000));
    EXPECT_EQ(text(dialog, "count"), std::to_string(kStartCoins)) << "refreshed only when the shop closes";
    releaseKey(engine::KeyCode::Escape);  // closes the coin shop, the one on top
    settle();
    EXPECT_EQ(text(dialog, "count"), std::to_string(kStartCoins + 1000));
    EXPECT_EQ(dialog->getParent(), scene);
}

// ---------------------------------------------------------------- coin shop

TEST_F(ShopDialogsTest, CoinShopShowsEachPackAndItsButtonAsksTheHostForTheProduct) {
    struct Case {
        int index;
        const char* coins;
        const char* price;
        bool noAds;
    };
    const Case cases[] = {{0, "1,000", "$0.99", false},   {1, "5,000", "$4.99", false},
                          {2, "12,000", "$9.99", true},   {3, "25,000", "$19.99", true},
                          {4, "53,000", "$39.99", true},  {5, "150,000", "$79.99", true},
                          {6, "450,000", "$139.99", true}};
    BuyCoinDialog* shop = showDialog(BuyCoinDialog::create());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(text(shop, "count"), std::to_string(kStartCoins));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The packs use the same child names, so lookups start at the pack's own node. Searching
        // from the shop could find another pack's label or button.
        engine::Node* pack = shop->getPackNode(c.index);
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(text(pack, "lbl_count"), c.coins);
        EXPECT_EQ(text(pack, "label"), c.price);
        EXPECT_EQ(shown(pack, "imgNoAds"), c.noAds);
        // Emptied before the tap so that the comparison sees this pack's request alone.
        host.calls.clear();
        tapButton(pack, "btn_buy");
        EXPECT_EQ(host.calls,
                  (std::vector<std::string>{std::string("buy ") + gCoinPacks[c.index].productId}));
    }
    EXPECT_EQ(data()->getCoin(), kStartCoins) << "asking the host buys nothing yet";
}

TEST_F(ShopDialogsTest, CoinShopClosesOnTheBackKeyAndIsNoLongerTheOpenShop) {
    BuyCoinDialog* shop = BuyCoinDialog::create();
    ASSERT_NE(shop, nullptr);
    // Shown directly, not through showDialog, so held has no reference to this shop. After it
    // closes, the test looks only at the callback's result and _instance and does not use the shop
    // pointer.
    shop->show(scene, 3);
    settle();
    ASSERT_EQ(BuyCoinDialog::_instance, shop);
    int result = 0;
    shop->setOnCloseCallback([&result](int r) { result = r; });
    releaseKey(engine::KeyCode::Backspace);
    settle();
    EXPECT_EQ(result, pro::Popup::kResultBackKey);
    EXPECT_EQ(BuyCoinDialog::_instance, nullptr);
    // A purchase that completes now is granted without the shop.
    GGBridge::buySuccess("pay_gems25000");
    EXPECT_EQ(data()->getCoin(), kStartCoins + 25000);
    EXPECT_FALSE(data()->isNoAds());
}

// ---------------------------------------------------------------- settings

TEST_F(ShopDialogsTest, SettingsOpenWithEachSwitchShowingItsState) {
    struct Case {
        bool music;
        bool effects;
    };
    // The sound state is static and changed by toggling, so a switch is flipped only where it
    // differs from the case. The last case leaves both on, which is the state the next test
    // asserts at its start.
    for (const Case c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string("music ") + (c.music ? "on" : "off") + ", effects " +
                     (c.effects ? "on" : "off"));
        if (pro::SoundManager::isBgMusicOn() != c.music) pro::SoundManager::toggleBgMusicOn();
        if (pro::SoundManager::isEffectsOn() != c.effects) pro::SoundManager::toggleEffectsOn();
        SettingsDialog* dialog = showDialog(SettingsDialog::create());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(shown(dialog, "btn_music_on"), c.music);
        EXPECT_EQ(shown(dialog, "btn_music_off"), !c.music);
        EXPECT_EQ(shown(dialog, "btn_sound_on"), c.effects);
        EXPECT_EQ(shown(dialog, "btn_sound_off"), !c.effects);
        dialog->close();
        settle();
    }
}

TEST_F(ShopDialogsTest, SettingsSwitchesFlipTheSoundManagerAndShowTheOtherButton) {
    ASSERT_TRUE(pro::SoundManager::isBgMusicOn());
    ASSERT_TRUE(pro::SoundManager::isEffectsOn());
    SettingsDialog* dialog = showDialog(SettingsDialog::create());
    ASSERT_NE(dialog, nullptr);

    tapButton(dialog, "btn_music_on");
    settle();
    EXPECT_FALSE(pro::SoundManager::isBgMusicOn());
    // The default passed here is true, so reading false proves that the choice was really stored
    // and not merely absent.
    EXPECT_FALSE(engine::SettingsStore::getInstance()->getBoolForKey(pro::SoundManager::kBgMusicOnKey, true));
    EXPECT_FALSE(shown(dialog, "btn_music_on"));
    EXPECT_TRUE(shown(dialog, "btn_music_off"));
    tapButton(dialog, "btn_music_off");
    settle();
    EXPECT_TRUE(pro::SoundManager::isBgMusicOn());
    EXPECT_TRUE(shown(dialog, "btn_music_on"));
    EXPECT_FALSE(shown(dialog, "btn_music_off"));

    dialog->toggleSound();
    EXPECT_FALSE(pro::SoundManager::isEffectsOn());
    EXPECT_TRUE(pro::SoundManager::isBgMusicOn()) << "one switch moved the other";
    EXPECT_FALSE(shown(dialog, "btn_sound_on"));
    EXPECT_TRUE(shown(dialog, "btn_sound_off"));
    dialog->toggleSound();
    EXPECT_TRUE(pro::SoundManager::isEffectsOn());
    EXPECT_TRUE(shown(dialog, "btn_sound_on"));
}

TEST_F(ShopDialogsTest, SettingsCloseOnTheBackKey) {
    SettingsDialog* dialog = showDialog(SettingsDialog::create());
    ASSERT_NE(dialog, nullptr);
    int result = 0;
    dialog->setOnCloseCallback([&result](int r) { result = r; });
    releaseKey(engine::KeyCode::Escape);
    settle();
    EXPECT_EQ(result, pro::Popup::kResultBackKey);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(ShopDialogsTest, TheExitButtonDoesNothingUntilGivenAnActionThenClosesAndCallsIt) {
    SettingsDialog* dialog = showDialog(SettingsDialog::create());
    ASSERT_NE(dialog, nullptr);
    tapButton(dialog, "btn_exit");
    settle();
    EXPECT_EQ(dialog->getParent(), scene);

    std::vector<std::string> events;
    dialog->setOnCloseCallback([&events](int) { events.emplace_back("closed"); });
    dialog->setOnQuitListener([&events, dialog] {
        events.emplace_back(dialog->isClosing() ? "quit while closing" : "quit before closing");
    });
    tapButton(dialog, "btn_exit");
    EXPECT_TRUE(events.empty()) << "the exit waits for the press animation";
    settle();
    // The order matters: closing has already begun when the quit listener runs, and the close
    // callback follows once the dialog has finished closing.
    EXPECT_EQ(events, (std::vector<std::string>{"quit while closing", "closed"}));
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(ShopDialogsTest, TheRateButtonOpensTheRateDialogOverTheSettings) {
    SettingsDialog* dialog = showDialog(SettingsDialog::create());
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->btnRate, nullptr);
    tapButton(dialog, "btn_rate");
    settle();
    RateDailog* rate = nullptr;
    // The rate dialog is a child of the scene, not of the settings, so it is looked for among the
    // scene's children by type.
    for (engine::Node* child : scene->getChildren())
        if (auto* r = dynamic_cast<RateDailog*>(child)) rate = r;
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->getLocalZOrder(), SettingsDialog::kRateZOrder);
    EXPECT_EQ(dialog->getParent(), scene) << "the settings stay open below";
}

// ---------------------------------------------------------------- rate prompt

TEST_F(ShopDialogsTest, RatePromptOffersItsRewardFromLevelSixteenUntilThePlayerHasRated) {
    struct Case {
        int topLevel;
        bool rated;
        bool reward;
    };
    // The cases share one player and build on each other, so levels must rise and the rated case
    // must come last. 15 and 16 are the two sides of the limit; 40 shows that having rated
    // outweighs a high enough level.
    const Case cases[] = {{15, false, false}, {16, false, true}, {40, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("top level " + std::to_string(c.topLevel) + (c.rated ? ", rated" : ""));
        while (data()->getTopLevel() < c.topLevel) data()->onLevelPass(data()->getTopLevel(), 0, 0);
        if (c.rated) data()->clickRateOk();
        RateDailog* rate = showDialog(RateDailog::create());
        ASSERT_NE(rate, nullptr);
        EXPECT_EQ(rate->hasReward(), c.reward);
        EXPECT_EQ(shown(rate, "rewardNode"), c.reward);
        rate->close();
        settle();
    }
}

TEST_F(ShopDialogsTest, RatingWithoutTheRewardOpensTheStoreAndClosesWithoutCoins) {
    RateDailog* rate = showDialog(RateDailog::create());
    ASSERT_NE(rate, nullptr);
    releaseKey(engine::KeyCode::Escape);
    settle();
    EXPECT_EQ(rate->getParent(), scene) << "the back key does not close the rate prompt";

    tapButton(rate, "btn_rate");
    settle();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"rate"}));
    EXPECT_TRUE(data()->isRateClickOk());
    EXPECT_EQ(data()->getCoin(), kStartCoins);
    EXPECT_EQ(rate->getParent(), nullptr);

    RateDailog* again = showDialog(RateDailog::create());
    ASSERT_NE(again, nullptr);
    tapButton(again, "btn_no");
    settle();
    EXPECT_EQ(again->getParent(), nullptr);
    // Still the one call from the first prompt: btn_no closes without asking the host for
    // anything.
    EXPECT_EQ(host.calls.size(), 1u);
}

// On the level map the reward flies: ten coins from the offer to the map's
// wallet, and the 900 coins are paid as the last one lands.
TEST_F(ShopDialogsTest, RatingWithTheRewardOnTheMapFliesTenCoinsAndPaysAsTheLastLands) {
    LevelSelectScene* map = LevelSelectScene::create();
    ASSERT_NE(map, nullptr);
    scene->addChild(map);
    // The flight needs a wallet on the map to head for, so one is added by hand before the prompt
    // is made.
    engine::Node* wallet = engine::Node::create();
    wallet->setName("img_coin");
    wallet->setPosition(engine::Vec2(120, 660));
    map->addChild(wallet);
    while (data()->getTopLevel() < RateDailog::kRewardFromLevel)
        data()->onLevelPass(data()->getTopLevel(), 0, 0);

    RateDailog* rate = showDialog(RateDailog::create());
    ASSERT_NE(rate, nullptr);
    ASSERT_TRUE(rate->hasReward());
    rate->rate();
    rate->rate();  // a second press during the flight pays nothing more
    EXPECT_EQ(host.calls, (std::vector<std::string>{"rate"}));
    // The rating is recorded at once, before the coins are paid.
    EXPECT_TRUE(data()->isRateClickOk());
    pro::List<engine::Node*> coins;
    EXPECT_EQ(pro::Util::getAllChildrenByName(rate->getRootNode(), CoinFlight::kCoinName, coins), 10);
    // The two step counts bracket the landing at 1.6 s: after 90 steps nothing is paid, not even a
    // part, and after 100 the full 900 is there, making 1,400. This holds only while one step
    // advances about a sixtieth of a second.
    step(90);  // the last coin leaves at 1.1 s and lands at 1.6 s
    EXPECT_EQ(data()->getCoin(), kStartCoins);
    EXPECT_EQ(rate->getParent(), scene);
    step(10);
    EXPECT_EQ(data()->getCoin(), kStartCoins + RateDailog::kRewardCoins);
    settle();
    EXPECT_EQ(rate->getParent(), nullptr);

    // The reward is paid once: the next prompt has none.
    RateDailog* again = showDialog(RateDailog::create());
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->hasReward());
}

}  // namespace
