// The real dialogs on the shipped documents and pictures, pressed where a player
// presses: each finds what it looks up in our art (goal nodes, offers, price
// labels, wallets) and its buttons answer taps at the places the documents draw
// them. The dialogs' own tests use small documents of their own; these tests
// catch art that names, nests or covers something differently from the code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"
#include "level/Level.h"
#include "meta/BoosterManager.h"
#include "meta/BuyBoosterDialog.h"
#include "meta/BuyCoinDialog.h"
#include "meta/DialogFixture.h"
#include "meta/LevelCompleteDialog.h"
#include "meta/LevelStartDialog.h"
#include "meta/OutofMovesDialog.h"
#include "play/ItemButton.h"
#include "support/Util.h"

namespace {

const char* const kSheets[] = {"match/images/img_candy.plist", "match/images/img_ui.plist",
                               "match/images/img_dialog.plist"};
constexpr int kSettle = 30;  // frames for a popup to slide in and take touches

class DialogsOnShippedLayouts : public dialogtest::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        for (const char* sheet : kSheets)
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet)) << sheet;
    }
    void TearDown() override {
        held.clear();
        for (const char* sheet : kSheets)
            engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
        DialogFixture::TearDown();
    }

    template <typename T>
    T* showAndSettle(T* dialog) {
        return DialogFixture::showAndSettle(dialog, kSettle);
    }
    // A tap on the middle of a node as the screen shows it.
    static void tapOn(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size size = node->getContentSize();
        tap(pro::Util::getWorldPosition(node, {size.width / 2, size.height / 2}));
    }
};

TEST_F(DialogsOnShippedLayouts, OutOfMovesShowsThisContinuesOfferAndItsButtonTakesTheCoins) {
    Level* level = makeLevel({{1, 10}, {2, 5}});
    level->continues = 2;
    data()->plusCoin(500);  // 1000 in all
    std::vector<int> continued;
    OutofMovesDialog* dialog = OutofMovesDialog::create(level);
    ASSERT_NE(dialog, nullptr);
    dialog->onContinue = [&continued](int n) { continued.push_back(n); };
    showAndSettle(dialog);
    engine::Node* root = dialog->getRootNode();
    ASSERT_NE(root, nullptr);
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(part(root, "try" + std::to_string(n))->isVisible(), n == 3) << n;
    EXPECT_FALSE(part(root, "target2")->isVisible()) << "two goals";
    EXPECT_EQ(text(part(root, "btn_continue"), "lbl_coin"), "800");
    EXPECT_EQ(text(part(root, "btn_coin"), "count"), "1000");
    EXPECT_FALSE(part(root, "btn_continue_video")->isVisible());

    tapOn(part(root, "btn_continue"));
    step(kSettle);
    EXPECT_EQ(continued, std::vector<int>{2});
    EXPECT_EQ(data()->getCoin(), 200);
    EXPECT_EQ(closeResults.size(), 1u);
}

TEST_F(DialogsOnShippedLayouts, TheCompleteDialogPlaysItsAnimationsAndATapOnTheWalletClosesItAndPaysOnce) {
    Level* level = makeLevel({{1, 10}});
    level->bonusCoins = 30;
    LevelCompleteDialog* dialog = LevelCompleteDialog::create(level);
    ASSERT_NE(dialog, nullptr);
    held.emplace_back(dialog);
    dialog->setOnCloseCallback([this](int result) { closeResults.push_back(result); });
    dialog->show(scene, 5);
    EXPECT_EQ(text(dialog, "coin_count"), "30");
    step(70);  // "start" is 60 frames; "normal" loops after it
    EXPECT_EQ(dialog->getTimeline()->getPlayingAnimationName(), "normal");
    // The wallet is no button, so a tap on it reaches the dialog and closes it.
    tapOn(part(dialog, "btn_coin"));
    EXPECT_EQ(dialog->getTimeline()->getPlayingAnimationName(), "close");
    step(40);  // past frame 235
    EXPECT_EQ(data()->getCoin(), 530);
    EXPECT_EQ(data()->getJobStar(), 1);
    EXPECT_EQ(text(part(dialog, "btn_coin"), "count"), "530");
    step(60);
    EXPECT_EQ(closeResults.size(), 1u);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(data()->getCoin(), 530);
}

TEST_F(DialogsOnShippedLayouts, TheCoinShopFillsEveryPackAndItsBuyButtonsReachTheHost) {
    BuyCoinDialog* shop = showAndSettle(BuyCoinDialog::create());
    ASSERT_NE(shop, nullptr);
    engine::Node* root = shop->getRootNode();
    const char* const prices[] = {"$0.99", "$4.99", "$9.99", "$19.99", "$39.99", "$79.99", "$139.99"};
    for (int i = 0; i < 7; ++i) {
        engine::Node* pack = part(root, "pack" + std::to_string(i + 1));
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(text(part(pack, "btn_buy"), "label"), prices[i]);
        EXPECT_EQ(part(pack, "imgNoAds")->isVisible(), i >= 2);
    }
    EXPECT_EQ(text(part(root, "pack3"), "lbl_count"), "12,000");
    tapOn(part(part(root, "pack3"), "btn_buy"));
    EXPECT_EQ(host.calls.back(), "buy pay_gems12000");
}

TEST_F(DialogsOnShippedLayouts, TheBoosterShopShowsTheBoosterAndItsPriceAndItsBuyButtonBuys) {
    BuyBoosterDialog* dialog = showAndSettle(BuyBoosterDialog::create(BoosterType::Spoon));
    ASSERT_NE(dialog, nullptr);
    auto* picture = dynamic_cast<engine::Sprite*>(part(dialog, "img_booster"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getSpriteFrame(),
              engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                  BoosterManager::getInstance()->getItemImageFilename(BoosterType::Spoon)));
    EXPECT_EQ(text(part(dialog, "btn_buy"), "lbl_cost"), "450");
    const int before = data()->getBoosterCount(BoosterType::Spoon);
    tapOn(part(dialog, "btn_buy"));
    step(kSettle);
    EXPECT_EQ(data()->getCoin(), 50);
    EXPECT_EQ(data()->getBoosterCount(BoosterType::Spoon), before + 3);
}

TEST_F(DialogsOnShippedLayouts, TheStartDialogCentresTwoGoalsItsStartItemsChooseAndPlayStarts) {
    Level* level = makeLevel({{1, 10}, {2, 5}});
    int played = 0;
    LevelStartDialog* dialog = LevelStartDialog::create(level);
    ASSERT_NE(dialog, nullptr);
    dialog->setOnPlayListener([&played] { ++played; });
    showAndSettle(dialog);
    // Two goals stand between the document's three slots.
    engine::RefPtr<engine::Node> document = engine::LayoutLoader::createNode(LevelStartDialog::kLayoutPath);
    ASSERT_TRUE(document);
    for (int i = 0; i < 2; ++i) {
        const std::string a = "target" + std::to_string(i), b = "target" + std::to_string(i + 1);
        const engine::Vec2 slot =
            (part(document.get(), a)->getPosition() + part(document.get(), b)->getPosition()) * 0.5f;
        EXPECT_EQ(part(dialog, a)->getPosition(), slot) << a;
    }
    EXPECT_FALSE(part(dialog, "target2")->isVisible());
    // Each start item shows its booster, and a tap on a button the player has pieces of chooses it.
    for (int i = 0; i < 3; ++i) {
        ItemButton& item = dialog->getItemButton(i);
        ASSERT_NE(item.getNode(), nullptr) << i;
        auto* icon = dynamic_cast<engine::Sprite*>(part(item.getNode(), "icon"));
        ASSERT_NE(icon, nullptr) << i;
        const char* frame = BoosterManager::getInstance()->getItemImageFilename(item.getType());
        EXPECT_EQ(icon->getSpriteFrame(),
                  engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame))
            << i;
    }
    ItemButton& second = dialog->getItemButton(1);
    tapOn(part(second.getNode(), "button"));
    step(kSettle);
    EXPECT_TRUE(second.isSelected());
    EXPECT_TRUE(part(second.getNode(), "selected")->isVisible());
    tapOn(part(dialog, "btn_play"));
    step(kSettle);
    EXPECT_EQ(played, 1);
    EXPECT_EQ(closeResults.size(), 1u);
}

}  // namespace
