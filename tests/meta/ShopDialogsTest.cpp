// The booster shop and the coin shop's face, on small layouts of our own:
// prices, buying with and without enough coins, a booster not yet enabled, the
// wallet after the coin shop closes; the packs' texts and buy buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "meta/BoosterManager.h"
#include "meta/BuyBoosterDialog.h"
#include "meta/BuyCoinDialog.h"
#include "meta/ShopFixture.h"
#include "support/Util.h"

namespace {

constexpr int kStartCoins = 500;  // a first start's wallet

class ShopDialogsTest : public shoptest::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        writeCoinShopLayout();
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
    }

    template <typename Dialog>
    Dialog* showDialog(Dialog* dialog) {
        held.push_back(dialog);  // tests look at dialogs after they have closed
        if (dialog) dialog->show(scene, 5);
        step();
        return dialog;
    }
    BuyBoosterDialog* openBoosterShop(BoosterType type) {
        return showDialog(BuyBoosterDialog::create(type, scene));
    }
    // Settles slides and press animations.
    static void settle() { step(30); }

    static std::string text(const engine::Node* root, const std::string& name) {
        auto* label = dynamic_cast<engine::Label*>(pro::Util::getChildByName(root, name));
        return label ? label->getString() : "<no label " + name + ">";
    }
    static bool shown(const engine::Node* root, const std::string& name) {
        const engine::Node* node = pro::Util::getChildByName(root, name);
        return node && node->isVisible();
    }
    // Taps a named button of a dialog at its place on the screen.
    static void tapButton(const engine::Node* root, const std::string& name) {
        const engine::Node* button = pro::Util::getChildByName(root, name);
        ASSERT_NE(button, nullptr) << name;
        tap(pro::Util::getWorldPosition(button));
    }
    static void setCoins(int coins) { data()->plusCoin(coins - data()->getCoin()); }
    static int count(BoosterType type) { return data()->getBoosterCount(type); }

    std::vector<engine::RefPtr<pro::Popup>> held;
};

// ---------------------------------------------------------------- booster shop

TEST_F(ShopDialogsTest, BoosterShopShowsThePriceOfThreePiecesNameAndDescription) {
    struct Case {
        BoosterType type;
        const char* price;
    };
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
    setCoins(449);
    BuyBoosterDialog* dialog = openBoosterShop(BoosterType::Spoon);
    ASSERT_NE(dialog, nullptr);
    dialog->buy();
    step();
    ASSERT_NE(BuyCoinDialog::_instance, nullptr);
    EXPECT_EQ(BuyCoinDialog::_instance->getParent(), dialog);
    EXPECT_EQ(data()->getCoin(), 449);
    EXPECT_EQ(count(BoosterType::Spoon), 3);
    EXPECT_EQ(dialog->getParent(), scene) << "the booster shop stays open";
}

TEST_F(ShopDialogsTest, WithEnoughCoinsTheSpoonShopTakesThemAddsThreeAndCloses) {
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
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(text(dialog, "count"), "0");
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(BuyCoinDialog::_instance, nullptr);
    data()->boosterListeners[static_cast<int>(BoosterType::Spoon)] = nullptr;
}

TEST_F(ShopDialogsTest, BuyingABoosterThePlayerDidNotHaveYetEnablesItWithThreePieces) {
    store.setIntegerForKey(GameData::getBoosterCountKey(BoosterType::Rainbow), GameData::kBoosterDisabled);
    GameData::resetForTesting(&store);
    ASSERT_FALSE(data()->getBoosterEnabled(BoosterType::Rainbow));
    BuyBoosterDialog* dialog = openBoosterShop(BoosterType::Rainbow);
    ASSERT_NE(dialog, nullptr);
    dialog->buy();
    EXPECT_TRUE(data()->getBoosterEnabled(BoosterType::Rainbow));
    EXPECT_EQ(count(BoosterType::Rainbow), 3);
    EXPECT_EQ(data()->getCoin(), kStartCoins - 300);
}

TEST_F(ShopDialogsTest, TheWalletOfTheBoosterShopCatchesUpWhenTheCoinShopCloses) {
    BuyBoosterDialog* dialog = openBoosterShop(BoosterType::Bomb);
    ASSERT_NE(dialog, nullptr);
    tapButton(dialog, "btn_plus");
    BuyCoinDialog* shop = BuyCoinDialog::_instance;
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getParent(), dialog);
    settle();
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
    settle();
    EXPECT_EQ(text(shop, "count"), std::to_string(kStartCoins));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        engine::Node* pack = shop->getPackNode(c.index);
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(text(pack, "lbl_count"), c.coins);
        EXPECT_EQ(text(pack, "label"), c.price);
        EXPECT_EQ(shown(pack, "imgNoAds"), c.noAds);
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

}  // namespace
