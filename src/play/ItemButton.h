// One booster button: the in-game booster in the play scene's side panel, and
// the start items of the level start and retry dialogs.
//
// The button is a layout node ("item%d") with the children "button" (the
// engine::Button that takes the click; the node itself when it is the button),
// "icon" (the booster's picture), "num_bg" and "lbl_count" (the badge with the
// pieces owned), "plus" (shown instead of the badge when the player owns none)
// and "selected" (the highlight). Missing children are skipped.
//
// A press with no pieces asks to buy (onBuy) and selects nothing; with pieces it
// toggles the selection when canUse allows it (a selected button can always be
// deselected) and reports the new state through onSelectChanged.
//
// Ownership: held by value by its screen; it neither copies nor moves, because
// the button's click calls back into it. It keeps a reference on its node and
// button (the screen's layout owns them) so that it can take its click away from
// the button when it goes. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "engine/Ref.h"
#include "level/CandyTypes.h"
#include "play/PlayerData.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

class ItemButton {
public:
    ItemButton();
    ~ItemButton();
    ItemButton(const ItemButton&) = delete;
    ItemButton& operator=(const ItemButton&) = delete;

    // Takes the layout node and the booster it sells, shows the booster's
    // picture and the pieces owned. False when node is null.
    bool init(engine::Node* node, BoosterType type);
    // Shows the count owned (the saved data's), or "plus" when none.
    void refresh();
    // What pressing the button does (see the class comment).
    void click();
    // Shows or hides the highlight; does not call onSelectChanged.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    BoosterType getType() const { return type_; }
    engine::Node* getNode() const { return node_.get(); }
    // The widget that takes the click; null when the layout has none.
    engine::Button* getButton() const { return button_.get(); }

    // The player owns none of the booster.
    std::function<void()> onBuy;
    // Whether the booster may be selected now; empty: always.
    std::function<bool()> canUse;
    // Called with the new state after a press changed the selection.
    std::function<void(bool)> onSelectChanged;

private:
    // Drops the click from the button it was given to.
    void detach();

    engine::RefPtr<engine::Node> node_;
    engine::RefPtr<engine::Button> button_;
    BoosterType type_ = BoosterType::None;
    bool selected_ = false;
    std::unique_ptr<PlayerData> player_;  // the count and picture; opened by init
};
