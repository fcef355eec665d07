// The dialogs around a level on small layouts of our own: the continue table, the
// out-of-moves dialog's offer, coins, video and back key, the goal nodes of the
// four dialogs that show goals, the start items, the retry button, the two goal
// banners' timers and the level-complete dialog's opening, closing and payment.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bridge/GGBridge.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/Timeline.h"
#include "engine/ui/Button.h"
#include "level/Level.h"
#include "level/TargetIcons.h"
#include "meta/BuyBoosterDialog.h"
#include "meta/BuyCoinDialog.h"
#include "meta/DialogFixture.h"
#include "meta/LevelCompleteDialog.h"
#include "meta/LevelEndGoalsDialog.h"
#include "meta/LevelRetryDialog.h"
#include "meta/LevelStartDialog.h"
#include "meta/LevelStartGoalsDialog.h"
#include "meta/OutofMovesDialog.h"
#include "play/ContinueOffers.h"
#include "support/Util.h"

namespace {

// Slots of the goal nodes in our layouts.
const engine::Vec2 kSlots[3] = {{400, 400}, {640, 420}, {880, 440}};
// Seconds of a popup's slide, as frames, with one to spare.
constexpr int kSlideFrames = 10;

// Builds the nodes "target0" to "target2" at the three slots, each with the same children; target0
// gets position [400, 400]. The coordinates are cast to int so that to_string adds no decimals.
// Every node ends in a comma, the last one too, so the caller must put another node after the
// result or the JSON is broken.
std::string goalNodes(const std::string& children) {
    std::string out;
    for (int i = 0; i < 3; ++i) {
        out += R"({"type": "Node", "name": "target)" + std::to_string(i) + R"(", "position": [)" +
               std::to_string(static_cast<int>(kSlots[i].x)) + ", " +
               std::to_string(static_cast<int>(kSlots[i].y)) + R"(], "children": [)" + children + "]},";
    }
    return out;
}

// Builds the start items "item0" to "item2" at x 300, 500 and 700, each with the button parts the
// item buttons look up by name. As with goalNodes, the text ends in a comma and needs a node after
// it.
std::string itemNodes() {
    std::string out;
    for (int i = 0; i < 3; ++i) {
        out += R"({"type": "Node", "name": "item)" + std::to_string(i) + R"(", "position": [)" +
               std::to_string(300 + 200 * i) + R"(, 200], "children": [
            {"type": "Button", "name": "button", "size": [80, 80], "children": [
              {"type": "Sprite", "name": "icon"}, {"type": "Node", "name": "num_bg"},
              {"type": "Label", "name": "lbl_count", "text": "?"}, {"type": "Node", "name": "plus"},
              {"type": "Node", "name": "selected"}]}]},)";
    }
    return out;
}

// A fragment for a "children" list: the two parts a plain goal node needs. It has no trailing
// comma, because goalNodes closes the list right behind it.
constexpr const char* kIconAndCount =
    R"({"type": "Sprite", "name": "icon"}, {"type": "Label", "name": "count"})";
// A member of the layout's top object, so it goes after the "nodes" array and a comma. The loop
// lasts 60 frames, one second at the tests' 60 frames a second.
constexpr const char* kLoop =
    R"("timeline": {"duration": 60, "animations": [{"name": "loop", "start": 0, "end": 60}]})";

// Fixture for the dialog tests: it writes a small layout under each dialog's own path and
// registers icons for goal ids 1 to 3. A test that uses another goal id has no icon to compare
// with.
class LevelDialogsTest : public dialogtest::DialogFixture {
protected:
    // The base comes first, because the layouts are written under the search root that it sets up.
    // The coin shop's layout is needed as well, since the out-of-moves dialog opens that shop when
    // coins run short.
    void SetUp() override {
        DialogFixture::SetUp();
        writeLayouts();
        writeCoinShopLayout();
        // The goal icons the tests look for.
        for (int id : {1, 2, 3}) {
            // A 2 by 2 texture of opaque white: four pixels of four bytes, 16 bytes in all. The
            // tests compare frame pointers and never the pixels, so the three icons may look
            // alike.
            auto* frame = engine::SpriteFrame::create(
                engine::Texture2D::createFromPixels(2, 2, std::vector<uint8_t>(2 * 2 * 4, 255)),
                engine::Rect(0, 0, 2, 2));
            goalFrames.emplace_back(frame);
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, gszTargetSpriteFrameNames[id]);
        }
    }
    // The frame cache is a singleton that outlives the test, so the icons are taken out by name;
    // otherwise later tests would find them there.
    void TearDown() override {
        for (int id : {1, 2, 3})
            engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(gszTargetSpriteFrameNames[id]);
        DialogFixture::TearDown();
    }

    // Writes one layout for each dialog under test, holding just the node names that the dialogs
    // and the tests look up. A test that needs another document writes it again to the same path
    // before it creates the dialog.
    void writeLayouts() const {
        writeLayout(LevelItemsDialog::kLayoutPath, R"({"version": 1, "nodes": [)" + goalNodes(kIconAndCount) +
                                                       itemNodes() + R"(
            {"type": "Button", "name": "btn_close", "size": [40, 40], "position": [1000, 600]},
            {"type": "Label", "name": "lbl_title", "text": "?"},
            {"type": "Button", "name": "btn_play", "size": [120, 60], "position": [640, 100]}], )" +
                                                       kLoop + "}");
        // The nameless node at the end is there only to follow the comma that goalNodes leaves
        // behind.
        writeLayout(LevelStartGoalsDialog::kLayoutPath, R"({"version": 1, "nodes": [)" +
                                                            goalNodes(kIconAndCount) +
                                                            R"({"type": "Node"}], )" + kLoop + "}");
        writeLayout(
            LevelEndGoalsDialog::kLayoutPath,
            R"({"version": 1, "nodes": [{"type": "Label", "name": "lbl_text", "text": "Goals reached"}]})");
        std::string offers;
        // The offer nodes are numbered from 1 while the rows of the continue table are numbered
        // from 0, so row 4 belongs to "try5".
        for (int n = 1; n <= 6; ++n)
            offers += R"({"type": "Node", "name": "try)" + std::to_string(n) + R"("},)";
        // The name "count" occurs in every goal node and again below "btn_coin". A test must
        // therefore find the parent first and search below it, or it may read the wrong label.
        writeLayout(OutofMovesDialog::kLayoutPath, R"({"version": 1, "nodes": [)" +
                                                       goalNodes(R"({"type": "Sprite", "name": "icon"},
              {"type": "Label", "name": "count"}, {"type": "Node", "name": "left"},
              {"type": "Node", "name": "check"}, {"type": "Label", "name": "done"},
              {"type": "Label", "name": "all"})") + offers +
                                                       R"(
            {"type": "Label", "name": "lbl_title", "text": "Out of moves"},
            {"type": "Button", "name": "btn_close", "size": [40, 40], "position": [1000, 600]},
            {"type": "Button", "name": "btn_continue", "size": [120, 60], "position": [640, 150], "children": [
              {"type": "Label", "name": "lbl_coin"}]},
            {"type": "Button", "name": "btn_continue_video", "size": [120, 60], "position": [640, 80]},
            {"type": "Node", "name": "imgvideobg"},
            {"type": "Button", "name": "btn_coin", "size": [120, 40], "position": [200, 660], "children": [
              {"type": "Button", "name": "btn_plus", "size": [30, 30]}, {"type": "Label", "name": "count"}]}], )" +
                                                       kLoop + "}");
        // "start" opens, "normal" loops, "close" pays at frame 235.
        writeLayout(LevelCompleteDialog::kLayoutPath, R"({"version": 1, "nodes": [
            {"type": "Node", "name": "btn_coin", "children": [{"type": "Label", "name": "count"}]},
            {"type": "Node", "name": "btn_star", "children": [{"type": "Label", "name": "count"}]},
            {"type": "Label", "name": "coin_count"}],
          "timeline": {"duration": 260, "animations": [
              {"name": "start", "start": 0, "end": 100}, {"name": "normal", "start": 100, "end": 200},
              {"name": "close", "start": 200, "end": 260}],
            "tracks": [{"node": "", "property": "event", "keyframes": [{"frame": 235, "value": "update_texts"}]}]}})");
    }

    // The host's calls that start with `what`.
    std::vector<std::string> hostCalls(const std::string& what) const {
        // rfind with position 0 matches only at the start of a call. Asking for "video " thus
        // finds "video 2" but not "has video", the query for whether a video is ready.
        std::vector<std::string> out;
        for (const std::string& call : host.calls)
            if (call.rfind(what, 0) == 0) out.push_back(call);
        return out;
    }

    // Shows the popup on the scene and lets it slide in.
    template <typename T>
    T* showAndSettle(T* dialog) {
        // This one-argument form hides the base's two-argument template of the same name, hence
        // the qualified call. The slide takes 0.15 s, which is 9 frames, so 10 leave the popup at
        // rest.
        return DialogFixture::showAndSettle(dialog, kSlideFrames);
    }

    // Holds a reference to each icon for as long as the fixture lives, apart from the one in the
    // cache.
    std::vector<engine::RefPtr<engine::SpriteFrame>> goalFrames;
};

// ---------------------------------------------------------------- the continue table

TEST(ContinueOffersTest, EachContinueHasItsPriceMovesAndBoosters) {
    using B = BoosterType;
    // One expected offer: how many continues were already used, then the price, the extra moves
    // and the boosters in slot order.
    struct Row {
        int continues;
        int cost;
        int moves;
        std::vector<std::pair<B, int>> boosters;
    };
    // The last two rows are equal on purpose: from the fifth continue on the offer no longer
    // changes, so 9 continues give the same as 5.
    const Row rows[] = {
        {0, 500, 5, {}},
        {1, 600, 5, {{B::Bomb, 1}}},
        {2, 800, 5, {{B::Linear, 1}, {B::Bomb, 1}}},
        {3, 1000, 5, {{B::Linear, 1}, {B::Bomb, 1}, {B::Rainbow, 1}}},
        {4, 1200, 5, {{B::Linear, 1}, {B::Bomb, 1}, {B::Rainbow, 1}, {B::Spoon, 1}}},
        {5, 1500, 10, {{B::Linear, 2}, {B::Bomb, 2}, {B::Rainbow, 2}}},
        {9, 1500, 10, {{B::Linear, 2}, {B::Bomb, 2}, {B::Rainbow, 2}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("after " + std::to_string(row.continues) + " continues");
        const int n = getContinueIndex(row.continues);
        // The index is the number of continues, capped at the table's last row: 4 stays 4, while 5
        // and 9 both become 5.
        EXPECT_EQ(n, row.continues < 5 ? row.continues : 5);
        EXPECT_EQ(gOutofMovesCosts[n], row.cost);
        EXPECT_EQ(gOutofMovesPlus[n], row.moves);
        std::vector<std::pair<B, int>> granted;
        // The slots are read up to the first None, so a row must fill them from the front; a
        // booster behind a gap would not be counted. Row 0 starts with None and yields an empty
        // list. The slot limit ends the loop for a row that is full.
        for (int slot = 0; slot < kContinueItemSlots && gOutofMovesItemTypes[n][slot] != B::None; ++slot)
            granted.emplace_back(gOutofMovesItemTypes[n][slot], gOutofMovesItemCounts[n][slot]);
        EXPECT_EQ(granted, row.boosters);
    }
}

// ---------------------------------------------------------------- out of moves

TEST_F(LevelDialogsTest, AfterFourContinuesTheOfferIsTheFifthRowAndCoinsPayForItOnce) {
    // The number of continues is set before create, as the dialog is expected to have its offer
    // ready from then on.
    Level* level = makeLevel({{1, 10}});
    level->continues = 4;
    // Adds the difference, so the balance is 2000 whatever the fixture starts with; from 500 that
    // is 1500 more.
    data()->plusCoin(2000 - data()->getCoin());
    std::vector<int> continued;
    int quits = 0;
    OutofMovesDialog* dialog = OutofMovesDialog::create(level);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(OutofMovesDialog::_instance, dialog);
    dialog->onContinue = [&](int n) { continued.push_back(n); };
    dialog->setOnQuitListener([&] { ++quits; });
    showAndSettle(dialog);
    engine::Node* root = dialog->getRootNode();

    // Index 4 is the fifth row: price 1200, and of the six offer nodes only "try5" shows.
    EXPECT_EQ(dialog->getContinueIndex(), 4);
    EXPECT_EQ(text(root, "lbl_coin"), "1200");
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(part(root, "try" + std::to_string(n))->isVisible(), n == 5) << n;
    EXPECT_EQ(text(part(root, "btn_coin"), "count"), "2000");

    dialog->continueWithCoins();
    dialog->continueWithCoins();  // a second press during the first one's animation
    step(kSlideFrames + 20);
    // 2000 less one price of 1200. If the second press counted too, either the balance would
    // differ or the listener would have been called twice.
    EXPECT_EQ(data()->getCoin(), 800);
    EXPECT_EQ(continued, std::vector<int>{4});
    // Continuing and quitting both close with result 0. Only the listeners tell them apart, which
    // is why the quit count is checked as well.
    EXPECT_EQ(closeResults, std::vector<int>{0});
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(LevelDialogsTest, TooFewCoinsOpenTheCoinShopAndTheDialogStays) {
    Level* level = makeLevel({{1, 10}});
    ASSERT_EQ(data()->getCoin(), 500);
    // Leaves 450 coins, just under the 500 that the first continue costs.
    data()->plusCoin(-50);
    int continued = 0;
    OutofMovesDialog* dialog = OutofMovesDialog::create(level);
    dialog->onContinue = [&](int) { ++continued; };
    showAndSettle(dialog);
    EXPECT_EQ(dialog->getCost(), 500);

    dialog->continueWithCoins();
    step(kSlideFrames + 20);
    // The press has neither taken coins nor closed the dialog. It has put the shop on the dialog
    // as a child, so the player returns to the same offer afterwards.
    ASSERT_NE(BuyCoinDialog::_instance, nullptr);
    EXPECT_EQ(BuyCoinDialog::_instance->getParent(), dialog) << "the shop opens on the dialog";
    EXPECT_EQ(BuyCoinDialog::_instance->getLocalZOrder(), OutofMovesDialog::kShopZOrder);
    EXPECT_EQ(data()->getCoin(), 450);
    EXPECT_EQ(continued, 0);
    EXPECT_FALSE(dialog->isClosing());
    EXPECT_EQ(dialog->getParent(), scene);
    // The shop stands in for the dialog: its wallet is the only one, and nothing
    // of the dialog (ribbon, wallet, mask) shows around it.
    for (engine::Node* child : dialog->getChildren())
        EXPECT_EQ(child->isVisible(), child == BuyCoinDialog::_instance) << child->getName();

    // Coins bought in the shop show on the dialog once the shop has closed.
    data()->plusCoin(1000);
    // The saved balance is already 1450 here, but the label still reads 450: the hidden dialog
    // does not follow the balance while the shop is open.
    EXPECT_EQ(text(part(dialog->getRootNode(), "btn_coin"), "count"), "450");
    BuyCoinDialog::_instance->close();
    step(kSlideFrames + 20);
    EXPECT_EQ(text(part(dialog->getRootNode(), "btn_coin"), "count"), "1450");
    EXPECT_TRUE(dialog->getRootNode()->isVisible()) << "the dialog is back";
    EXPECT_TRUE(dialog->getMask()->isVisible());
    EXPECT_TRUE(closeResults.empty());
}

TEST_F(LevelDialogsTest, TheVideoIsOfferedOnlyBeforeTheFirstContinueWhenTheHostHasOne) {
    struct Case {
        int continues;
        bool hostHasVideo;
        bool offered;
    };
    // The first case meets both conditions, and each of the others breaks exactly one, so neither
    // condition alone can be enough for the offer.
    for (const Case c : {Case{0, true, true}, Case{0, false, false}, Case{1, true, false}}) {
        SCOPED_TRACE(std::to_string(c.continues) + " continues, host video " +
                     std::to_string(c.hostHasVideo));
        Level* level = makeLevel({{1, 10}});
        level->continues = c.continues;
        // Set before create, because the checks below run without a single frame in between: the
        // dialog must have asked the host while it was being made.
        host.videoReady = c.hostHasVideo;
        OutofMovesDialog* dialog = OutofMovesDialog::create(level);
        ASSERT_NE(dialog, nullptr);
        // These dialogs are never shown, so nothing but this reference keeps them until the test
        // ends.
        held.emplace_back(dialog);
        EXPECT_EQ(dialog->isVideoOffered(), c.offered);
        EXPECT_EQ(part(dialog->getRootNode(), "btn_continue_video")->isVisible(), c.offered);
        EXPECT_EQ(part(dialog->getRootNode(), "imgvideobg")->isVisible(), c.offered);
    }
}

TEST_F(LevelDialogsTest, AWatchedVideoClosesTheDialogAndContinuesOnce) {
    host.videoReady = true;
    Level* level = makeLevel({{1, 10}});
    int videoContinues = 0;
    int coinContinues = 0;
    OutofMovesDialog* dialog = OutofMovesDialog::create(level);
    dialog->onVideoContinue = [&] { ++videoContinues; };
    dialog->onContinue = [&](int) { ++coinContinues; };
    showAndSettle(dialog);

    // Asking for the video only sends a request to the host. The dialog stays open and nothing is
    // granted, since the player may still break the video off.
    dialog->continueWithVideo();
    step(20);
    EXPECT_EQ(hostCalls("video "), std::vector<std::string>{"video 2"});
    EXPECT_EQ(videoContinues, 0) << "nothing happens before the host reports the video watched";
    EXPECT_FALSE(dialog->isClosing());

    // The host reports the video watched; the bridge continues through _instance.
    ASSERT_EQ(OutofMovesDialog::_instance, dialog);
    // Called directly, as this already is the main thread. The bridge's post functions, meant for
    // the host's threads, would wait for the next step instead.
    GGBridge::onRewardedVideo(GGBridge::kRewardMove5);
    step(kSlideFrames + 5);
    EXPECT_EQ(videoContinues, 1);
    EXPECT_EQ(coinContinues, 0);
    EXPECT_EQ(data()->getCoin(), 500) << "the video costs no coins";
    EXPECT_EQ(closeResults, std::vector<int>{0});
    // The dialog has closed by now and lives on only through the reference in held.
    EXPECT_EQ(OutofMovesDialog::_instance, dialog) << "_instance names the dialog until it is freed";
}

TEST_F(LevelDialogsTest, TheBackKeyDoesNotCloseTheOutOfMovesDialogButTheCloseButtonQuits) {
    Level* level = makeLevel({{1, 10}});
    int quits = 0;
    OutofMovesDialog* dialog = OutofMovesDialog::create(level);
    dialog->setOnQuitListener([&] { ++quits; });
    showAndSettle(dialog);

    // Both keys that could mean "back" are tried, and then 15 frames pass, more than a slide
    // needs, so a close started by either key would have reached the callback.
    releaseKey(engine::KeyCode::Escape);
    releaseKey(engine::KeyCode::Backspace);
    step(kSlideFrames + 5);
    EXPECT_FALSE(dialog->isClosing());
    EXPECT_EQ(dialog->getParent(), scene);
    EXPECT_TRUE(closeResults.empty());

    // Leaving without a continue is a deliberate act with its own listener, which the caller can
    // tell from a continue although the close result is 0 in both cases.
    dialog->quit();
    step(kSlideFrames + 20);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(closeResults, std::vector<int>{0});
}

TEST_F(LevelDialogsTest, AMetGoalShowsItsTickAndTheRequiredCountAnOpenOneWhatIsLeft) {
    Level* level = makeLevel({{1, 12}, {2, 10}});
    // The required counts stay 12 and 10; only what remains is changed, to a met goal and an open
    // one. This must happen before create, since the nodes are checked without a step.
    level->targets[0].remaining = 0;
    level->targets[1].remaining = 3;
    OutofMovesDialog* dialog = OutofMovesDialog::create(level);
    ASSERT_NE(dialog, nullptr);
    held.emplace_back(dialog);

    const engine::Node* met = dialog->getGoalNode(0);
    ASSERT_NE(met, nullptr);
    EXPECT_FALSE(part(met, "count")->isVisible());
    EXPECT_FALSE(part(met, "left")->isVisible());
    EXPECT_TRUE(part(met, "check")->isVisible());
    EXPECT_TRUE(part(met, "done")->isVisible());
    // A met goal shows what was required, "12" and "/12", not the 0 that remains.
    EXPECT_EQ(text(met, "done"), "12");
    EXPECT_EQ(text(met, "all"), "/12");

    const engine::Node* open = dialog->getGoalNode(1);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(part(open, "count")->isVisible());
    EXPECT_TRUE(part(open, "left")->isVisible());
    // The open goal shows the 3 still to collect, not the 10 required.
    EXPECT_EQ(text(open, "count"), "3");
    for (const char* hidden : {"check", "done", "all"})
        EXPECT_FALSE(part(open, hidden)->isVisible()) << hidden;
}

// ---------------------------------------------------------------- goal nodes

// The four dialogs that show the level's goals share the same placing.
TEST_F(LevelDialogsTest, GoalNodesAreRecentredForOneAndTwoGoalsAndStayForThree) {
    using Make = std::function<pro::Popup*(Level*)>;
    // Each dialog has its own type, so the creators are wrapped to return the common Popup
    // pointer; the loop below can then run all four through the same three cases.
    const std::pair<const char*, Make> dialogs[] = {
        {"start", [](Level* l) { return LevelStartDialog::create(l); }},
        {"retry", [](Level* l) { return LevelRetryDialog::create(l); }},
        {"start goals", [](Level* l) { return LevelStartGoalsDialog::create(l); }},
        {"out of moves", [](Level* l) { return OutofMovesDialog::create(l); }},
    };
    // Two goals stand halfway between neighbouring slots: (400, 400) and (640, 420) give (520,
    // 410), and the other pair gives (760, 430). The expected values come from kSlots, so they
    // follow if the layout is moved.
    const engine::Vec2 mid01 = (kSlots[0] + kSlots[1]) * 0.5f;
    const engine::Vec2 mid12 = (kSlots[1] + kSlots[2]) * 0.5f;
    struct Case {
        std::vector<std::pair<int, int>> goals;
        std::vector<engine::Vec2> positions;  // of the shown goals
    };
    // Goal 3 comes first in each case, so a dialog that sorted its goals by id instead of keeping
    // the level's order would fail on the icons and counts. One goal takes the middle slot.
    const Case cases[] = {
        {{{3, 7}}, {kSlots[1]}},
        {{{3, 7}, {1, 20}}, {mid01, mid12}},
        {{{3, 7}, {1, 20}, {2, 30}}, {kSlots[0], kSlots[1], kSlots[2]}},
    };
    for (const auto& [name, make] : dialogs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " dialog with " + std::to_string(c.goals.size()) + " goals");
            pro::Popup* dialog = make(makeLevel(c.goals));
            ASSERT_NE(dialog, nullptr);
            held.emplace_back(dialog);
            for (int i = 0; i < 3; ++i) {
                const engine::Node* node = part(dialog, "target" + std::to_string(i));
                ASSERT_NE(node, nullptr);
                const bool shown = i < static_cast<int>(c.goals.size());
                EXPECT_EQ(node->isVisible(), shown) << i;
                // An unused goal node only has to be hidden; its place and its contents do not
                // matter.
                if (!shown) continue;
                EXPECT_EQ(node->getPosition(), c.positions[static_cast<size_t>(i)]) << i;
                auto* icon = dynamic_cast<engine::Sprite*>(part(node, "icon"));
                ASSERT_NE(icon, nullptr);
                // Compares with the very frame object that SetUp put into the cache for this goal
                // id.
                EXPECT_EQ(icon->getSpriteFrame(),
                          engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                              gszTargetSpriteFrameNames[c.goals[static_cast<size_t>(i)].first]))
                    << i;
                EXPECT_EQ(text(node, "count"), std::to_string(c.goals[static_cast<size_t>(i)].second)) << i;
            }
        }
    }
}

// ---------------------------------------------------------------- start and retry

TEST_F(LevelDialogsTest, TheStartDialogNamesTheLevelPlaysAndClosesOnTheBackKey) {
    Level* level = makeLevel({{1, 10}}, 12);
    int plays = 0;
    LevelStartDialog* dialog = LevelStartDialog::create(level);
    ASSERT_NE(dialog, nullptr);
    dialog->setOnPlayListener([&] { ++plays; });
    showAndSettle(dialog);
    EXPECT_EQ(text(dialog, "lbl_title"), "Level 12");
    EXPECT_TRUE(dialog->isCloseOnBack());

    dialog->play();
    step(kSlideFrames + 20);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(closeResults, std::vector<int>{0});

    // The first dialog has closed, so a new one is made for the same level. closeResults is not
    // cleared and ends up with the results of both.
    LevelStartDialog* again = showAndSettle(LevelStartDialog::create(level));
    again->setOnPlayListener([&] { ++plays; });
    releaseKey(engine::KeyCode::Escape);
    step(kSlideFrames + 5);
    // The back key closes the dialog without starting the level, and its result differs from the 0
    // that playing gives.
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(closeResults, (std::vector<int>{0, pro::Popup::kResultBackKey}));
}

TEST_F(LevelDialogsTest, TheRetryButtonReportsOneAndCallsTheRetryListenerOnce) {
    Level* level = makeLevel({{1, 10}});
    int retries = 0;
    LevelRetryDialog* dialog = LevelRetryDialog::create(level);
    ASSERT_NE(dialog, nullptr);
    dialog->setOnRetryListener([&] { ++retries; });
    showAndSettle(dialog);

    // Through the real button: a tap on "btn_play".
    auto* play = dynamic_cast<engine::Button*>(part(dialog, "btn_play"));
    ASSERT_NE(play, nullptr);
    // The tap needs the button's place on the screen, not its place in the layout, and must come
    // after the slide: while the popup moves, the position read here would soon be out of date.
    tap(pro::Util::getWorldPosition(play));
    step(kSlideFrames + 20);
    EXPECT_EQ(retries, 1);
    // The retry has a result of its own, so the close callback can tell it from a plain close with
    // 0.
    EXPECT_EQ(closeResults, std::vector<int>{LevelRetryDialog::kResultRetry});
}

TEST_F(LevelDialogsTest, StartItemsBuyWhenNoneAreOwnedAndOtherwiseMarkTheLevelsChoice) {
    Level* level = makeLevel({{1, 10}});
    while (data()->getBoosterCount(BoosterType::Bomb) > 0) data()->decBoosterCount(BoosterType::Bomb);
    LevelStartDialog* dialog = showAndSettle(LevelStartDialog::create(level));

    // The button's index is also the index into the level's startItems: 0 is Linear, 1 is Bomb, 2
    // is Rainbow.
    ItemButton& linear = dialog->getItemButton(0);
    ItemButton& bomb = dialog->getItemButton(1);
    EXPECT_EQ(linear.getType(), BoosterType::Linear);
    EXPECT_EQ(bomb.getType(), BoosterType::Bomb);
    EXPECT_EQ(dialog->getItemButton(2).getType(), BoosterType::Rainbow);

    // A click on an owned item marks it and the next click takes the mark back. The test adds no
    // Linear pieces itself, so it relies on the fixture's saved data holding at least one.
    linear.click();
    EXPECT_TRUE(level->startItems[0]);
    linear.click();
    EXPECT_FALSE(level->startItems[0]);

    // With no pieces left, the click must not mark the item, or the level would start with a
    // booster that the player does not own.
    bomb.click();
    EXPECT_FALSE(level->startItems[1]);
    BuyBoosterDialog* shop = nullptr;
    for (engine::Node* child : dialog->getChildren())
        if (auto* found = dynamic_cast<BuyBoosterDialog*>(child)) shop = found;
    ASSERT_NE(shop, nullptr) << "no pieces: the booster shop opens on the dialog";
    EXPECT_EQ(shop->getLocalZOrder(), LevelItemsDialog::kShopZOrder);

    // Pieces bought while the dialog is up show on its button.
    data()->plusBoosterCount(BoosterType::Bomb, 3);
    // No frame is stepped in between: the button's label is updated by the listener on the saved
    // data as soon as the count changes.
    EXPECT_EQ(text(bomb.getNode(), "lbl_count"), "3");

    dialog->close();
    step(kSlideFrames + 5);
    // The dialog is still held here, so the listener must go when the dialog closes, not when it
    // is freed. One left behind would go on updating the buttons of a dialog no longer on the
    // screen.
    EXPECT_FALSE(data()->boosterListeners[static_cast<int>(BoosterType::Bomb)])
        << "a closed dialog leaves no listener behind";
}

// ---------------------------------------------------------------- the goal banners

TEST_F(LevelDialogsTest, TheGoalBannersCloseByThemselvesAfterTwoAndOneSeconds) {
    struct Case {
        const char* name;
        std::function<pro::Popup*(Level*)> make;
        int frames;  // after it has slid in
    };
    // The timers in frames at 60 a second: two seconds are 120 and one second is 60.
    const Case cases[] = {
        {"start goals", [](Level* l) { return LevelStartGoalsDialog::create(l); }, 120},
        {"end goals", [](Level* l) { return LevelEndGoalsDialog::create(l); }, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeResults.clear();
        pro::Popup* banner = c.make(makeLevel({{1, 10}}));
        ASSERT_NE(banner, nullptr);
        held.emplace_back(banner);
        banner->setOnCloseCallback([this](int result) { closeResults.push_back(result); });
        // Shown by hand instead of through showAndSettle, which would step 10 frames of its own
        // and upset the exact count that follows.
        banner->show(scene, 5);
        // 0.15 s of slide (9 frames), then the timer.
        step(9 + c.frames - 1);
        // For the start banner this is frame 128 of 129, for the end banner 68 of 69. The single
        // step below must then start the closing, so a timer that is one frame off in either
        // direction fails.
        EXPECT_FALSE(banner->isClosing());
        step(1);
        EXPECT_TRUE(banner->isClosing());
        step(kSlideFrames);
        EXPECT_EQ(closeResults, std::vector<int>{pro::Popup::kResultTimer});
    }
    auto* end = LevelEndGoalsDialog::create(makeLevel({{1, 10}}));
    held.emplace_back(end);
    ASSERT_NE(end->getTextLabel(), nullptr);
    EXPECT_EQ(end->getTextLabel()->getString(), "Goals reached") << "the banner keeps its layout's text";
}

// ---------------------------------------------------------------- level complete

TEST_F(LevelDialogsTest, TheCompleteDialogRecordsTheWinAndPaysOnceWhenATapClosesItAfterItOpened) {
    // The score of 250 lies between the star scores 200 and 300 and so earns two stars. The 70
    // bonus coins are shown at once but are not yet in the wallet, which still reads 500.
    Level* level = makeLevel({{1, 10}}, 1);
    level->addScore(250);
    level->bonusCoins = 70;
    LevelCompleteDialog* dialog = LevelCompleteDialog::create(level);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(data()->getTopLevel(), 2) << "the win is recorded when the dialog is made";
    EXPECT_EQ(data()->getLevelMaxScore(1), 250);
    EXPECT_EQ(data()->getLevelStar(1), 2);
    EXPECT_EQ(text(dialog, "coin_count"), "70");
    EXPECT_EQ(text(part(dialog, "btn_coin"), "count"), "500");
    EXPECT_EQ(text(part(dialog, "btn_star"), "count"), "0");

    held.emplace_back(dialog);
    dialog->setOnCloseCallback([this](int result) { closeResults.push_back(result); });
    // Shown without showAndSettle, because the steps below are counted from the first frame of the
    // "start" animation, which lasts 100.
    dialog->show(scene, 5);
    step(2);
    EXPECT_EQ(dialog->getPosition(), engine::Vec2(0, 0)) << "shown in place";
    EXPECT_EQ(dialog->getTimeline()->getPlayingAnimationName(), "start");

    // During the opening a tap and the back key do nothing.
    tap({640, 360});
    releaseKey(engine::KeyCode::Escape);
    // About 52 frames in, halfway through the opening, so a tap that had been accepted would show
    // by now.
    step(50);
    EXPECT_FALSE(dialog->isClosing());
    EXPECT_EQ(dialog->getTimeline()->getPlayingAnimationName(), "start");

    // Together that is more than the 100 frames of the opening, so the idle loop runs and a tap is
    // accepted from here on.
    step(60);
    EXPECT_EQ(dialog->getTimeline()->getPlayingAnimationName(), "normal");
    EXPECT_TRUE(hostCalls("interstitial").empty()) << "no interstitial before level 4";
    // The second tap falls into the closing that the first one began. It must neither pay nor
    // report a second time, which the checks below on coins and closeResults confirm.
    tap({640, 360});
    tap({640, 360});
    EXPECT_EQ(dialog->getTimeline()->getPlayingAnimationName(), "close");
    step(30);  // frame ~232: not yet paid
    EXPECT_EQ(data()->getCoin(), 500);
    EXPECT_TRUE(closeResults.empty());
    step(10);  // past frame 235
    // The "update_texts" event at frame 235 adds the 70 coins to the 500 and one job star, and
    // refreshes both labels in the same go.
    EXPECT_EQ(data()->getCoin(), 570);
    EXPECT_EQ(data()->getJobStar(), 1);
    EXPECT_EQ(text(part(dialog, "btn_coin"), "count"), "570");
    EXPECT_EQ(text(part(dialog, "btn_star"), "count"), "1");
    step(40);
    EXPECT_EQ(closeResults, std::vector<int>{pro::Popup::kResultTouch});
    EXPECT_EQ(dialog->getParent(), nullptr);

    // Closing once more after the dialog has left the scene must change nothing. The call is
    // possible only because held still owns the dialog.
    dialog->close();
    step(5);
    EXPECT_EQ(data()->getCoin(), 570);
    EXPECT_EQ(data()->getJobStar(), 1);
    EXPECT_EQ(closeResults.size(), 1u);
}

// The three slots are the stars of this play, not three coins whatever was won;
// the score is written out; the job-star counter keeps the saved total and a
// caption that says what it counts.
TEST_F(LevelDialogsTest, TheCompleteDialogShowsTheStarsAndScoreOfThisPlay) {
    // The game's own document, in place of the fixture's small one.
    std::ifstream shipped(std::string(GLIMMERBY_SOURCE_DIR) + "/assets/" + LevelCompleteDialog::kLayoutPath);
    ASSERT_TRUE(shipped);
    // Copies the file character by character, spaces included, to the path where create looks for
    // the layout, so the dialog is built from the real document while the search root stays the
    // test's own.
    writeLayout(LevelCompleteDialog::kLayoutPath,
                std::string(std::istreambuf_iterator<char>(shipped), std::istreambuf_iterator<char>()));
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The star pictures must be in the cache before the dialogs are made. They are removed again
    // at the end, since the cache is shared with other tests.
    ASSERT_TRUE(frames->addSpriteFramesWithFile("match/images/img_dialog.plist"));
    engine::SpriteFrame* shining = frames->getSpriteFrameByName(LevelCompleteDialog::kStarFrame);
    engine::SpriteFrame* empty = frames->getSpriteFrameByName(LevelCompleteDialog::kEmptyStarFrame);
    ASSERT_NE(shining, nullptr);
    ASSERT_NE(empty, nullptr);
    // Seven is more than the three stars a play can earn, so a counter that showed this play's
    // stars by mistake would be noticed.
    data()->plusJobStar(7);
    // Star scores 100, 200, 300.
    const struct {
        int score;
        int stars;
        const char* text;
    } cases[] = {
        {40, 0, "Score 40"}, {150, 1, "Score 150"}, {250, 2, "Score 250"}, {12345, 3, "Score 12,345"}};
    // The scores lie below, between and above the star limits: 40 earns none, 150 one, 250 two and
    // 12345 all three. The last one also shows the comma between the thousands.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        Level* level = makeLevel({{1, 10}}, 1);
        level->addScore(c.score);
        ASSERT_EQ(level->getStar(), c.stars);
        LevelCompleteDialog* dialog = LevelCompleteDialog::create(level);
        ASSERT_NE(dialog, nullptr);
        held.emplace_back(dialog);
        EXPECT_EQ(text(dialog, "lbl_score"), c.text);
        for (int i = 1; i <= LevelCompleteDialog::kStarSlots; ++i) {
            auto* slot = dynamic_cast<engine::Sprite*>(part(dialog, "coin" + std::to_string(i)));
            ASSERT_NE(slot, nullptr);
            // The slots count from 1 and fill from the left: with 250 points "coin1" and "coin2"
            // shine and "coin3" is empty.
            EXPECT_EQ(slot->getSpriteFrame(), i <= c.stars ? shining : empty) << "slot " << i;
            engine::Node* sparkles = part(slot, "par");
            ASSERT_NE(sparkles, nullptr);
            EXPECT_EQ(sparkles->isVisible(), i <= c.stars) << "slot " << i;
        }
        // The total stays 7 through all four dialogs, because they are only created and never
        // closed, and the job star is paid on closing.
        EXPECT_EQ(text(part(dialog, "btn_star"), "count"), "7") << "the saved job stars, not this play's";
        EXPECT_NE(text(dialog, "lbl_jobstars").find("Job stars"), std::string::npos);
    }
    frames->removeSpriteFramesFromFile("match/images/img_dialog.plist");
}

TEST_F(LevelDialogsTest, FromLevelFourTheOpenedCompleteDialogAsksForAnInterstitial) {
    struct Case {
        int level;
        int kind;
    };
    // Level 4 is the first that asks, and it does so with kind 0; by level 16 the kind is 1. Where
    // between them it changes is not tested here.
    for (const Case c : {Case{4, 0}, Case{16, 1}}) {
        SCOPED_TRACE(c.level);
        host.calls.clear();
        showAndSettle(LevelCompleteDialog::create(makeLevel({{1, 10}}, c.level)));
        // With the 10 frames already stepped this makes 110, past the 100 of the opening, at whose
        // end the request is made.
        step(100);
        const std::vector<std::string> asked = hostCalls("interstitial ");
        ASSERT_EQ(asked.size(), 1u);
        float delay = 0.0f;
        int kind = -1;
        // sscanf returns how many values it read, so 2 means that both the delay and the kind were
        // there. A delay logged as "0.30" reads back as the same float as 0.3f, so the lower limit
        // may be met exactly.
        ASSERT_EQ(std::sscanf(asked[0].c_str(), "interstitial %f %d", &delay, &kind), 2) << asked[0];
        EXPECT_EQ(kind, c.kind);
        EXPECT_GE(delay, 0.3f);
        EXPECT_LE(delay, 0.6f);  // written with two decimals
    }
}

TEST_F(LevelDialogsTest, ACompleteDialogWithoutItsAnimationsStillPaysOnceAndCloses) {
    // An empty layout has no labels and no timeline, so no event can trigger the payment and no
    // animation can end the closing; the dialog has to do both by itself.
    writeLayout(LevelCompleteDialog::kLayoutPath, R"({"version": 1, "nodes": []})");
    Level* level = makeLevel({{1, 10}});
    level->bonusCoins = 30;
    LevelCompleteDialog* dialog = showAndSettle(LevelCompleteDialog::create(level));
    EXPECT_TRUE(dialog->isCloseOnTouch()) << "with no opening to wait for, a tap closes it at once";
    dialog->close();
    dialog->close();
    // Three frames are enough, since no closing animation has to run first. The 30 coins are added
    // once, 500 to 530, although close was called twice.
    step(3);
    EXPECT_EQ(data()->getCoin(), 530);
    EXPECT_EQ(data()->getJobStar(), 1);
    EXPECT_EQ(closeResults, std::vector<int>{0});
}

}  // namespace
