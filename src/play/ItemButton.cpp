/*
 * Binds a booster's layout node to the player's saved count and turns presses into a purchase
 * request or a selection change. init must come first, as it opens the saved data and hooks the
 * click; refresh then redraws the count whenever it is called.
 */
#include "play/ItemButton.h"

#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "support/Util.h"

namespace {

engine::Node* child(const engine::Node* node, const char* name) {
    return pro::Util::getChildByName(node, name);
}

void setShown(const engine::Node* node, const char* name, bool shown) {
    if (engine::Node* c = child(node, name)) c->setVisible(shown);
}

}  // namespace

ItemButton::ItemButton() = default;

ItemButton::~ItemButton() { detach(); }

void ItemButton::detach() {
    // The click handler captures this object, so it is removed while the button is still held.
    if (button_) button_->addClickEventListener(nullptr);
    button_.reset();
    node_.reset();
}

bool ItemButton::init(engine::Node* node, BoosterType type) {
    detach();
    // Opened once and kept when init is called again for another node.
    if (!player_) player_ = PlayerData::openSaved();
    if (!node) return false;
    node_ = node;
    type_ = type;
    selected_ = false;

    // The node itself is tried first, then its "button" child; with neither, the picture and count
    // still show.
    auto* button = dynamic_cast<engine::Button*>(node);
    if (!button) button = dynamic_cast<engine::Button*>(child(node, "button"));
    button_ = button;
    if (button) button->addClickEventListener([this](engine::Ref* /*sender*/) { click(); });

    if (auto* icon = dynamic_cast<engine::Sprite*>(child(node, "icon"))) {
        const char* image = player_->getItemImageFilename(type);
        if (image && *image) (void)icon->setSpriteFrame(image);  // a missing frame is logged
    }
    setShown(node, "selected", false);
    refresh();
    return true;
}

void ItemButton::refresh() {
    // A set node_ implies that player_ is open, since init opens it first.
    if (!node_) return;
    const int count = player_->getBoosterCount(type_);
    const bool owned = count >= 1;
    setShown(node_.get(), "plus", !owned);
    setShown(node_.get(), "num_bg", owned);
    if (auto* label = dynamic_cast<engine::Label*>(child(node_.get(), "lbl_count"))) {
        label->setVisible(owned);
        label->setString(std::to_string(count));
    }
}

void ItemButton::click() {
    if (!player_ || player_->getBoosterCount(type_) < 1) {
        if (onBuy) onBuy();
        return;
    }
    // canUse is asked only when selecting: a refusal leaves the button unselected and reports
    // nothing, while deselecting skips the question.
    if (!selected_ && canUse && !canUse()) return;
    setSelected(!selected_);
    // The highlight and isSelected() already show the new state when the handler runs.
    if (onSelectChanged) onSelectChanged(selected_);
}

void ItemButton::setSelected(bool selected) {
    selected_ = selected;
    if (node_) setShown(node_.get(), "selected", selected);
}
