// The desktop's developer menu, driven through the key dispatcher as the window
// drives it: F10 opens it over the running scene, a digit finishes buying that
// coin pack or watching a video the way a host's callback would (in the next
// frame), and keys that are not the menu's still reach the scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/DesktopDevMenu.h"
#include "bridge/DesktopHost.h"
#include "bridge/GGBridge.h"
#include "engine/EventListener.h"
#include "meta/DialogFixture.h"
#include "meta/OutofMovesDialog.h"

namespace {

using engine::KeyCode;

KeyCode digit(int n) { return KeyCode(int(KeyCode::Digit0) + n); }

class DesktopDevMenuTest : public dialogtest::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        GGBridge::setHost(nullptr);  // the desktop host, as in the window
        DesktopDevMenu::install();
        // What the scenes hear of the keys.
        sceneKeys = engine::EventListenerKeyboard::create();
        sceneKeys->onKeyReleased = [this](KeyCode key, engine::Event*) { heard.push_back(key); };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            sceneKeys.get(), scene);
    }
    void TearDown() override {
        DesktopDevMenu::uninstall();
        DialogFixture::TearDown();
    }
    static void press(KeyCode key) {
        engine::EventDispatcher* d = engine::Director::getInstance()->getEventDispatcher();
        d->keyPressed(key);
        d->keyReleased(key);
        step();
    }

    engine::RefPtr<engine::EventListenerKeyboard> sceneKeys;
    std::vector<KeyCode> heard;
};

TEST_F(DesktopDevMenuTest, F10OpensTheMenuOverTheSceneAndAPackNumberFinishesThatPurchase) {
    press(digit(3));
    EXPECT_FALSE(DesktopDevMenu::isOpen());
    EXPECT_EQ(data()->getCoin(), 500) << "a digit does nothing while the menu is closed";
    EXPECT_EQ(heard, std::vector<KeyCode>{digit(3)});

    press(KeyCode::DevMenu);
    ASSERT_TRUE(DesktopDevMenu::isOpen());
    const std::string text = DesktopDevMenu::getText();
    for (const char* line : {"1  finish buying pay_gems1000 (1000 coins)", "7  finish buying pay_gems450000",
                             "8  finish watching a rewarded video"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

    press(digit(3));
    EXPECT_FALSE(DesktopDevMenu::isOpen()) << "a choice closes the menu";
    EXPECT_EQ(data()->getCoin(), 500 + 12000);
    EXPECT_FALSE(data()->isNoAds()) << "with the shop closed a purchase brings coins alone";
    EXPECT_EQ(heard, std::vector<KeyCode>{digit(3)}) << "the scenes hear none of the menu's keys";

    // The back key closes the menu and is the menu's; closed, it is the scene's again.
    press(KeyCode::DevMenu);
    press(KeyCode::Escape);
    EXPECT_FALSE(DesktopDevMenu::isOpen());
    press(digit(9));  // not an item: the menu is closed, the scene hears it
    press(KeyCode::Escape);
    EXPECT_EQ(heard, (std::vector<KeyCode>{digit(3), digit(9), KeyCode::Escape}));
    EXPECT_EQ(data()->getCoin(), 500 + 12000);
}

// A menu left open on a scene that another scene has covered is closed for the
// player; the next F10 opens it on the scene in front.
TEST_F(DesktopDevMenuTest, TheMenuOpensOnTheSceneInFront) {
    press(KeyCode::DevMenu);
    ASSERT_TRUE(DesktopDevMenu::isOpen());
    engine::Scene* front = engine::Scene::create();
    engine::Director::getInstance()->pushScene(front);
    step(2);
    ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), front);
    EXPECT_FALSE(DesktopDevMenu::isOpen());
    press(digit(1));
    EXPECT_EQ(data()->getCoin(), 500) << "the covered menu takes no choice";

    press(KeyCode::DevMenu);
    EXPECT_TRUE(DesktopDevMenu::isOpen());
    press(digit(1));
    EXPECT_EQ(data()->getCoin(), 500 + 1000);
}

// With the menu the desktop host offers videos, so the out-of-moves dialog shows
// its video button, and the menu's video item continues the level through it.
TEST_F(DesktopDevMenuTest, TheVideoItemContinuesThroughTheOutOfMovesDialog) {
    EXPECT_TRUE(GGBridge::hasRewardVideoAds());
    writeLayout(OutofMovesDialog::kLayoutPath, R"({"version": 1, "nodes": []})");
    OutofMovesDialog* dialog = OutofMovesDialog::create(makeLevel({{1, 10}}));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVideoOffered());
    int continued = 0;
    dialog->onVideoContinue = [&continued] { ++continued; };
    showAndSettle(dialog, 30);

    press(KeyCode::DevMenu);
    press(digit(DesktopDevMenu::kVideoItem));
    step(30);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(data()->getCoin(), 500);

    DesktopDevMenu::uninstall();
    EXPECT_FALSE(GGBridge::hasRewardVideoAds()) << "without the menu the desktop has no videos";
    press(KeyCode::DevMenu);
    EXPECT_FALSE(DesktopDevMenu::isOpen());
}

}  // namespace
