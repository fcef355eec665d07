// The booster button on a small layout of our own: buying when the player owns
// none, toggling the selection with pieces, a refused selection, the count
// following the saved data through the booster listener, and the real button's
// tap.
#include "play/ItemButton.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/ui/Button.h"
#include "meta/ShopFixture.h"
#include "support/Util.h"

namespace {

constexpr const char* kItemLayout = "match/scene/ItemTest.csb";
constexpr const char* kSpoonPicture = "match/images/ui/item_spoon.png";

// Puts one booster button for Spoon on the scene and records what it reports in buys and changes.
// The base SetUp has to run first because the scene and the layout writing come from it, and
// TearDown undoes things in the reverse order.
class ItemButtonTest : public shoptest::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // The count starts as "?", so a number seen by a test must have been written by the
        // button.
        writeLayout(kItemLayout, R"({"version": 1, "nodes": [
            {"type": "Node", "name": "item0", "position": [200, 300], "children": [
              {"type": "Button", "name": "button", "size": [80, 80], "children": [
                {"type": "Sprite", "name": "icon"},
                {"type": "Node", "name": "num_bg"},
                {"type": "Label", "name": "lbl_count", "text": "?"},
                {"type": "Node", "name": "plus"},
                {"type": "Node", "name": "selected"}]}]}]})");
        // A solid picture of 4 x 4 pixels with four bytes each, 64 bytes in all. Its content does
        // not matter; the tests compare the frame's pointer.
        spoonFrame = engine::SpriteFrame::create(
            engine::Texture2D::createFromPixels(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255)),
            engine::Rect(0, 0, 4, 4));
        // Must happen before init(), which takes the icon's picture from the cache by this name.
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(spoonFrame.get(), kSpoonPicture);

        root = engine::LayoutLoader::createNode(kItemLayout);
        ASSERT_NE(root, nullptr);
        scene->addChild(root);
        item = root->getChildByName("item0");
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use item and button without checking them again.
        ASSERT_TRUE(button.init(item, BoosterType::Spoon));
        button.onBuy = [this] { ++buys; };
        button.onSelectChanged = [this](bool selected) { changes.push_back(selected); };
    }
    void TearDown() override {
        // The frame cache is shared by the whole process; an entry left here would be found by
        // later tests.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(kSpoonPicture);
        ShopFixture::TearDown();
    }

    engine::Node* part(const char* name) const { return pro::Util::getChildByName(item, name); }
    std::string countText() const { return dynamic_cast<engine::Label*>(part("lbl_count"))->getString(); }
    // Takes the pieces one at a time, which also runs a registered booster listener at each
    // change. The listener test relies on that.
    static void spendAll(BoosterType type) {
        while (data()->getBoosterCount(type) > 0) data()->decBoosterCount(type);
    }

    engine::RefPtr<engine::SpriteFrame> spoonFrame;
    engine::Node* root = nullptr;
    engine::Node* item = nullptr;
    ItemButton button;
    int buys = 0;
    std::vector<bool> changes;
};

TEST_F(ItemButtonTest, ShowsTheBoostersPictureAndThePiecesOwned) {
    EXPECT_EQ(button.getType(), BoosterType::Spoon);
    EXPECT_EQ(button.getNode(), item);
    ASSERT_NE(button.getButton(), nullptr);
    auto* icon = dynamic_cast<engine::Sprite*>(part("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getSpriteFrame(), spoonFrame.get());
    // A fresh save holds three Spoons, the number the later tests count from.
    EXPECT_EQ(countText(), "3");
    EXPECT_TRUE(part("num_bg")->isVisible());
    EXPECT_FALSE(part("plus")->isVisible());
    EXPECT_FALSE(part("selected")->isVisible());
    EXPECT_FALSE(button.isSelected());

    // Without a node init() reports failure and does not touch the null pointer.
    ItemButton none;
    EXPECT_FALSE(none.init(nullptr, BoosterType::Spoon));
}

TEST_F(ItemButtonTest, WithoutPiecesAPressAsksToBuyAndSelectsNothing) {
    spendAll(BoosterType::Spoon);
    // No booster listener is registered in this test, so the button learns of the spent pieces
    // only through this call.
    button.refresh();
    EXPECT_TRUE(part("plus")->isVisible());
    EXPECT_FALSE(part("num_bg")->isVisible());
    EXPECT_FALSE(part("lbl_count")->isVisible());

    // Use is explicitly allowed, so the missing selection can only come from owning no pieces.
    button.canUse = [] { return true; };
    button.click();
    EXPECT_EQ(buys, 1);
    EXPECT_FALSE(button.isSelected());
    EXPECT_FALSE(part("selected")->isVisible());
    EXPECT_TRUE(changes.empty());
}

TEST_F(ItemButtonTest, WithPiecesAPressTogglesTheSelectionAndReportsIt) {
    // canUse is not set here; an unset rule counts as permission.
    button.click();
    EXPECT_TRUE(button.isSelected());
    EXPECT_TRUE(part("selected")->isVisible());
    button.click();
    EXPECT_FALSE(button.isSelected());
    EXPECT_FALSE(part("selected")->isVisible());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(buys, 0);
    // Pressing spends nothing: the scene takes the piece when the booster acts.
    EXPECT_EQ(data()->getBoosterCount(BoosterType::Spoon), 3);
}

TEST_F(ItemButtonTest, ARefusedBoosterIsNotSelectedButASelectedOneCanAlwaysBeDropped) {
    // The rule is captured by reference, so the test can change the answer between presses without
    // setting a new callback.
    bool allowed = false;
    button.canUse = [&allowed] { return allowed; };
    button.click();
    EXPECT_FALSE(button.isSelected());
    EXPECT_TRUE(changes.empty());

    allowed = true;
    button.click();
    ASSERT_TRUE(button.isSelected());
    // Use is forbidden again while the booster is selected. The next press must still drop it, or
    // the player would be stuck with a selection.
    allowed = false;
    button.click();
    EXPECT_FALSE(button.isSelected());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    // setSelected only shows the state; it reports nothing.
    button.setSelected(true);
    EXPECT_TRUE(part("selected")->isVisible());
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(ItemButtonTest, CountFollowsTheSavedDataThroughTheBoosterListener) {
    // Listeners are stored by the booster type's number. The saved data calls this one on each
    // change, so no test line below refreshes the button itself.
    data()->boosterListeners[static_cast<int>(BoosterType::Spoon)] = [this] { button.refresh(); };
    spendAll(BoosterType::Spoon);
    EXPECT_TRUE(part("plus")->isVisible());
    data()->plusBoosterCount(BoosterType::Spoon, 3);
    EXPECT_EQ(countText(), "3");
    EXPECT_FALSE(part("plus")->isVisible());
    EXPECT_TRUE(part("lbl_count")->isVisible());
    // 3 + 9 = 12: the label shows the new total, not the amount added.
    data()->plusBoosterCount(BoosterType::Spoon, 9);
    EXPECT_EQ(countText(), "12");
    // The listener captures this fixture, so it is removed before the button it refers to is
    // destroyed.
    data()->boosterListeners[static_cast<int>(BoosterType::Spoon)] = nullptr;
}

TEST_F(ItemButtonTest, TheButtonsTapPressesItUntilTheItemButtonGoes) {
    const engine::Vec2 at = pro::Util::getWorldPosition(button.getButton());
    tap(at);
    EXPECT_TRUE(button.isSelected());
    EXPECT_EQ(changes.size(), 1u);

    // An item button that has gone leaves a button that does nothing.
    {
        // init() on the same node takes over the button's tap, so the first item button no longer
        // hears it. When this one is destroyed at the end of the block, its handler must go too.
        ItemButton other;
        ASSERT_TRUE(other.init(item, BoosterType::Spoon));
        other.onSelectChanged = [this](bool selected) { changes.push_back(selected); };
    }
    tap(at);
    // Both item buttons report into changes, so the unchanged count shows that neither reacted to
    // the second tap.
    EXPECT_EQ(changes.size(), 1u);
}

// A layout whose node is the button itself, with no other parts, still works.
TEST_F(ItemButtonTest, ANodeThatIsItselfTheButtonAndHasNoPartsWorks) {
    engine::Button* bare = engine::Button::create("");
    // A button without a picture has no size of its own to be hit, so the test gives it one for
    // the tap to land in.
    bare->setContentSize(engine::Size(60, 60));
    bare->setPosition(engine::Vec2(600, 300));
    scene->addChild(bare);
    ItemButton lone;
    // init() accepts the node itself as the button when there is no child of that name, and passes
    // over the missing icon, count and marks.
    ASSERT_TRUE(lone.init(bare, BoosterType::Linear));
    EXPECT_EQ(lone.getButton(), bare);
    int selected = 0;
    lone.onSelectChanged = [&selected](bool on) { selected += on ? 1 : 0; };
    tap(engine::Vec2(600, 300));
    EXPECT_EQ(selected, 1);
}

}  // namespace
