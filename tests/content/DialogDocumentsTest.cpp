// The dialogs' documents played the way the dialogs play them: the level-complete
// dialog's counters change once, while it closes; the looping timelines leave
// alone what the dialogs' code sets on goals, offers, buttons and badges; the coin
// shop's packs and wallet share one space for the coin flight; and every dialog
// stays inside the design area. (content/README.md lists their children and
// animation lengths; ShippedContentTest checks those.)
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "ShippedAssets.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"
#include "engine/ui/Button.h"
#include "support/Util.h"

namespace {

const char* const kSheets[] = {"match/images/img_candy.plist", "match/images/img_ui.plist",
                               "match/images/img_dialog.plist"};
const char* const kDialogs[] = {"LevelStartDlg",    "StartGoalsDlg", "EndGoalsDlg",   "OutofMovesDlg",
                                "LevelCompleteDlg", "SettingDlg",    "BuyBoosterDlg", "BuyCoinDlg",
                                "RateDlg",          "ExitGameDlg"};

std::string documentOf(const std::string& name) { return "match/scene/" + name + ".csb"; }

void forEachNode(engine::Node* node, const std::function<void(engine::Node*)>& visit) {
    visit(node);
    for (engine::Node* child : node->getChildren()) forEachNode(child, visit);
}

class DialogDocuments : public contenttest::ShippedSceneFixture {
protected:
    DialogDocuments() : ShippedSceneFixture({std::begin(kSheets), std::end(kSheets)}) {}
    // The dialog's root in the scene; `timeline` (when asked for) runs on it, not started.
    engine::Node* open(const std::string& name, engine::Timeline** timeline = nullptr) {
        engine::Timeline* own = nullptr;
        engine::Node* root = engine::LayoutLoader::createNodeWithTimeline(documentOf(name), &own);
        if (!root) return nullptr;
        scene->addChild(root);
        if (timeline) {
            *timeline = own;
            if (own) root->runAction(own);
        }
        return root;
    }
};

TEST_F(DialogDocuments, TheCompleteDialogChangesItsCountersOnceWhileItCloses) {
    engine::Timeline* timeline = nullptr;
    engine::Node* root = open("LevelCompleteDlg", &timeline);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(timeline, nullptr);
    engine::Node* panel = root->getChildByName("panel");
    ASSERT_NE(panel, nullptr);
    std::vector<int> updates;
    timeline->setFrameEventCallFunc([&updates](const engine::FrameEvent& e) {
        if (e.name == "update_texts") updates.push_back(e.frame);
    });
    bool closed = false;
    timeline->setAnimationEndCallFunc("close", [&closed] { closed = true; });

    // Shown in place: the panel grows in during "start", then "normal" loops.
    timeline->gotoFrameAndPause(0);
    EXPECT_LT(panel->getOpacity(), 10);
    timeline->play("start", false);
    step(60);
    EXPECT_EQ(panel->getOpacity(), 255);
    EXPECT_FLOAT_EQ(panel->getScaleX(), 1.0f);
    timeline->play("normal", true);
    step(400);
    EXPECT_TRUE(updates.empty()) << "the counters change only when the dialog closes";

    timeline->play("close", false);
    step(34);
    EXPECT_TRUE(updates.empty());
    step(1);
    EXPECT_EQ(updates, std::vector<int>{235});
    EXPECT_EQ(panel->getOpacity(), 255) << "the counters are still on screen when they change";
    step(45);
    EXPECT_TRUE(closed);
    EXPECT_EQ(updates.size(), 1u);
    EXPECT_LT(panel->getOpacity(), 10) << "the dialog has vanished before the popup removes it";
}

// Every node the dialogs' code moves or shows and hides, with its state flipped by
// "the code", keeps that state through more than one pass of each looping timeline.
// The retry dialog plays the goals banner's timeline on the start dialog.
TEST_F(DialogDocuments, LoopingTimelinesLeaveWhatTheCodeSetsAlone) {
    const std::vector<std::string> touched = {"target0",      "target1",       "target2",
                                              "try1",         "try2",          "try3",
                                              "try4",         "try5",          "try6",
                                              "item0",        "item1",         "item2",
                                              "selected",     "plus",          "num_bg",
                                              "lbl_count",    "count",         "left",
                                              "check",        "done",          "all",
                                              "icon",         "btn_close",     "btn_play",
                                              "btn_coin",     "btn_continue",  "btn_continue_video",
                                              "imgvideobg",   "btn_music_on",  "btn_music_off",
                                              "btn_sound_on", "btn_sound_off", "btn_exit",
                                              "btn_rate",     "btn_no",        "rewardNode",
                                              "btnYes",       "btnNo"};
    const std::pair<const char*, const char*> cases[] = {
        {"LevelStartDlg", "LevelStartDlg"}, {"LevelStartDlg", "StartGoalsDlg"},
        {"StartGoalsDlg", "StartGoalsDlg"}, {"OutofMovesDlg", "OutofMovesDlg"},
        {"SettingDlg", "SettingDlg"},       {"RateDlg", "RateDlg"},
        {"ExitGameDlg", "ExitGameDlg"}};
    for (const auto& [document, timelineOf] : cases) {
        SCOPED_TRACE(std::string(document) + " playing the timeline of " + timelineOf);
        engine::Node* root = open(document);
        ASSERT_NE(root, nullptr);
        engine::RefPtr<engine::Timeline> timeline =
            engine::LayoutLoader::createTimeline(documentOf(timelineOf));
        ASSERT_TRUE(timeline);
        struct Set {
            engine::Node* node;
            engine::Vec2 position;
            bool visible;
        };
        std::vector<Set> set;
        forEachNode(root, [&](engine::Node* node) {
            for (const std::string& name : touched)
                if (node->getName() == name) {
                    node->setPosition(node->getPosition() + engine::Vec2(7, 3));
                    node->setVisible(!node->isVisible());
                    set.push_back({node, node->getPosition(), node->isVisible()});
                }
        });
        ASSERT_GE(set.size(), 3u);
        root->runAction(timeline.get());
        timeline->gotoFrameAndPlay(0, true);
        const int length = timeline->getDuration();
        ASSERT_GT(length, 0);
        step(length + length / 2);
        for (const Set& s : set) {
            EXPECT_EQ(s.node->getPosition(), s.position) << s.node->getName();
            EXPECT_EQ(s.node->isVisible(), s.visible) << s.node->getName();
        }
        root->removeFromParentAndCleanup(true);
    }
}

TEST_F(DialogDocuments, TheCoinShopsPacksAndWalletShareTheRootsSpace) {
    engine::Node* root = open("BuyCoinDlg");
    ASSERT_NE(root, nullptr);
    // The bought coins fly from a pack's position to (358.4, 663.32), both in the root's space.
    engine::Node* wallet = root->getChildByName("btn_coin");
    ASSERT_NE(wallet, nullptr) << "the wallet is a child of the root";
    EXPECT_NEAR(wallet->getPositionX(), 358.4f, 1e-3f);
    EXPECT_NEAR(wallet->getPositionY(), 663.32f, 1e-3f);
    engine::Node* coin = wallet->getChildByName("coin");
    ASSERT_NE(coin, nullptr);
    const engine::Vec2 landing = wallet->convertToWorldSpace(coin->getPosition());
    const engine::Vec2 rootOrigin = root->convertToWorldSpace({0, 0});
    EXPECT_NEAR(landing.x - rootOrigin.x, 358.4f, 0.5f) << "the coins land on the wallet's coin";
    EXPECT_NEAR(landing.y - rootOrigin.y, 663.32f, 0.5f);
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        engine::Node* pack = root->getChildByName("pack" + std::to_string(i));
        ASSERT_NE(pack, nullptr) << "each pack is a child of the root";
        EXPECT_NE(dynamic_cast<engine::Button*>(pro::Util::getChildByName(pack, "btn_buy")), nullptr);
        // The no-ads tag is shown by the code; the document shows it where it belongs.
        ASSERT_NE(pack->getChildByName("imgNoAds"), nullptr);
        EXPECT_EQ(pack->getChildByName("imgNoAds")->isVisible(), i >= 3);
    }
}

// Every picture, button and text that shows stands inside the 1280 x 720 design
// area, so a dialog centred on any screen shows whole.
TEST_F(DialogDocuments, EveryDialogStandsInsideTheDesignArea) {
    for (const char* name : kDialogs) {
        SCOPED_TRACE(name);
        engine::Node* root = open(name);
        ASSERT_NE(root, nullptr);
        int checked = 0;
        std::function<void(engine::Node*)> visit = [&](engine::Node* node) {
            if (!node->isVisible()) return;
            const engine::Size size = node->getContentSize();
            if (node != root && node->getParent() && size.width > 0 && size.height > 0) {
                const engine::Rect box = node->getBoundingBox();
                for (const engine::Vec2& corner :
                     {box.origin, box.origin + engine::Vec2(box.size.width, box.size.height)}) {
                    const engine::Vec2 at = node->getParent()->convertToWorldSpace(corner);
                    EXPECT_GE(at.x, -1.0f) << node->getName();
                    EXPECT_LE(at.x, 1281.0f) << node->getName();
                    EXPECT_GE(at.y, -1.0f) << node->getName();
                    EXPECT_LE(at.y, 721.0f) << node->getName();
                }
                ++checked;
            }
            for (engine::Node* child : node->getChildren()) visit(child);
        };
        visit(root);
        EXPECT_GE(checked, 3);
        root->removeFromParentAndCleanup(true);
    }
}

}  // namespace
