/*
 * Helpers the dialogs use to build a layout, find its nodes by name, fill them in and wire up
 * buttons. A caller gets the root and timeline from loadLayout, starts the timeline with
 * playFromStart, and then uses the lookups, which pass null along so that a missing node ends in a
 * setter that does nothing. The goal helpers share one node array: setUpGoals fills it, and
 * showRequiredCounts reads it afterwards. The coin helpers go through GameData, so a payment is
 * saved and announced there.
 */
#include "meta/DialogParts.h"

#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Timeline.h"
#include "engine/ui/Button.h"
#include "level/Level.h"
#include "level/TargetIcons.h"
#include "meta/BuyCoinDialog.h"
#include "meta/GameData.h"
#include "support/Popup.h"
#include "support/ScaledLayer.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {

engine::Vec2 midpoint(const engine::Vec2& a, const engine::Vec2& b) { return (a + b) * 0.5f; }

void setCount(engine::Node* node, const char* child, const std::string& text) {
    DialogParts::setText(DialogParts::findLabel(node, child), text);
}

}  // namespace

engine::Node* DialogParts::loadLayout(engine::Node* dialog, const std::string& path,
                                      engine::Timeline** timeline) {
    engine::Timeline* loaded = nullptr;
    engine::Node* root = engine::LayoutLoader::createNodeOrPlaceholder(path, &loaded);
    // The caller's pointer is written even when no timeline was loaded, so it never keeps an older
    // value.
    if (timeline) *timeline = loaded;
    if (root) pro::addRootChild(dialog, root);
    return root;
}

engine::Node* DialogParts::loadScreen(engine::Node* screen, const std::string& path) {
    engine::Timeline* timeline = nullptr;
    engine::Node* root = engine::LayoutLoader::createNodeOrPlaceholder(path, &timeline);
    screen->addChild(root);
    playFromStart(root, timeline, true);
    return root;
}

engine::Scene* DialogParts::sceneWith(engine::Node* layer) {
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

void DialogParts::onBackKey(engine::Node* node, std::function<void()> onBack) {
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [onBack = std::move(onBack)](engine::KeyCode key, engine::Event* event) {
        // Other keys leave before stopPropagation, so this listener does not consume them.
        if (!engine::isBackKey(key)) return;
        event->stopPropagation();
        if (onBack) onBack();
    };
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
}

void DialogParts::playFromStart(engine::Node* root, engine::Timeline* timeline, bool loop) {
    if (!root || !timeline) return;
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(0, loop);
}

int DialogParts::setUpGoals(engine::Node* root, const Level& level, engine::Node* nodes[kGoalSlots]) {
    // The positions as the layout has them, recorded before a node moves, because the re-centring
    // below mixes neighbouring slots.
    engine::Vec2 slots[kGoalSlots];
    const int goals = level.info.targetCount < kGoalSlots ? level.info.targetCount : kGoalSlots;
    for (int i = 0; i < kGoalSlots; ++i) {
        nodes[i] = find(root, "target" + std::to_string(i));
        if (!nodes[i]) continue;
        // Recorded for hidden goals too: with two goals, the second one still needs the position
        // of slot 2.
        slots[i] = nodes[i]->getPosition();
        nodes[i]->setVisible(i < goals);
        if (i >= goals) continue;
        const int id = level.info.targets[i].id;
        auto* icon = dynamic_cast<engine::Sprite*>(find(nodes[i], "icon"));
        if (!icon) icon = dynamic_cast<engine::Sprite*>(nodes[i]);
        // The id is checked before it indexes the name table. An id of 0 or one past kMaxTargetId
        // leaves the picture the layout came with.
        if (icon && id > 0 && id <= kMaxTargetId) (void)icon->setSpriteFrame(gszTargetSpriteFrameNames[id]);
    }
    // With slots at x = 100, 200 and 300, two goals end up at 150 and 250, and a single goal at
    // 200. The nodes are moved for good, so a second call on the same root would start from the
    // shifted positions.
    if (goals == 2) {
        if (nodes[0]) nodes[0]->setPosition(midpoint(slots[0], slots[1]));
        if (nodes[1]) nodes[1]->setPosition(midpoint(slots[1], slots[2]));
    } else if (goals == 1 && nodes[0]) {
        nodes[0]->setPosition(slots[1]);
    }
    return goals;
}

void DialogParts::showRequiredCounts(engine::Node* const nodes[kGoalSlots], const Level& level) {
    for (int i = 0; i < kGoalSlots && i < level.info.targetCount; ++i) {
        setCount(nodes[i], "count", pro::Util::getString(level.info.targets[i].remaining));
    }
}

void DialogParts::showGoalProgress(engine::Node* node, const LevelTarget& required, const LevelTarget& now) {
    if (!node) return;
    // Zero or below counts as met, so collecting more than was asked never shows a negative count.
    const bool met = now.remaining <= 0;
    for (const char* open : {"count", "left"}) setVisible(find(node, open), !met);
    for (const char* done : {"check", "done", "all"}) setVisible(find(node, done), met);
    if (met) {
        // For a goal of 12, "done" reads 12 and "all" reads /12. Both use the required count,
        // since what remains is no longer of interest.
        setCount(node, "done", pro::Util::getString(required.remaining));
        setCount(node, "all", "/" + pro::Util::getString(required.remaining));
    } else {
        setCount(node, "count", pro::Util::getString(now.remaining));
    }
}

engine::Node* DialogParts::find(const engine::Node* root, const std::string& name) {
    // Accepting a null root lets a lookup start from the result of another one, as with the icon
    // inside a goal node.
    return root ? pro::Util::getChildByName(root, name) : nullptr;
}

engine::Button* DialogParts::findButton(const engine::Node* root, const std::string& name) {
    return dynamic_cast<engine::Button*>(find(root, name));
}

engine::Label* DialogParts::findLabel(const engine::Node* root, const std::string& name) {
    return dynamic_cast<engine::Label*>(find(root, name));
}

void DialogParts::setText(engine::Label* label, const std::string& text) {
    if (label) label->setString(text);
}

void DialogParts::setVisible(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

void DialogParts::showWallet(engine::Label* label) {
    setText(label, pro::Util::getString(GameData::getInstance()->getCoin()));
}

bool DialogParts::spendCoins(int cost) {
    GameData* data = GameData::getInstance();
    // The check has to come first, because plusCoin stops at 0: with 300 coins and a cost of 400
    // it would empty the wallet and still look like a payment. Holding exactly the cost is enough.
    if (data->getCoin() < cost) return false;
    data->plusCoin(-cost);
    return true;
}

void DialogParts::openCoinShop(engine::Node* dialog, int zOrder, std::function<void()> onClosed) {
    pro::SoundManager::playEffectSound(kButtonSound);
    BuyCoinDialog* shop = dialog ? BuyCoinDialog::create() : nullptr;
    if (!shop) return;
    // Opened on a dialog, the shop stands in for it until it closes: the dialog's
    // layout and mask step aside, so that one wallet shows and nothing of the
    // dialog (its ribbon, its own wallet) peeks out around the shop.
    std::vector<engine::RefPtr<engine::Node>> setAside;
    if (dynamic_cast<pro::Popup*>(dialog)) {
        for (engine::Node* child : dialog->getChildren()) {
            // Children that were already hidden are not recorded, so closing the shop does not
            // reveal them.
            if (!child->isVisible()) continue;
            child->setVisible(false);
            // The reference keeps the child alive until the callback is gone, even if the dialog
            // drops it in the meantime.
            setAside.emplace_back(child);
        }
    }
    shop->setOnCloseCallback(
        [setAside = std::move(setAside), onClosed = std::move(onClosed)](int /*result*/) {
            // The children come back before onClosed runs, so the caller refreshes a dialog that
            // is already showing again.
            for (const auto& child : setAside) child->setVisible(true);
            if (onClosed) onClosed();
        });
    shop->show(dialog, zOrder);
}

void DialogParts::onClick(engine::Button* button, std::function<void()> click) {
    if (!button) return;
    button->addClickEventListener([click = std::move(click)](engine::Ref*) {
        // Calling an empty std::function throws, hence the test at the time of the click.
        if (click) click();
    });
}

void DialogParts::press(engine::Button* button, const std::function<void()>& then) {
    pro::SoundManager::playEffectSound(kButtonSound);
    if (button) {
        pro::Util::doButtonClick(button, then);
    } else if (then) {
        then();
    }
}
