// The vertical scroll widget: a ScrollView that scrolls up and down only, with
// percentages for where it stands and a list of items stacked from the top.
// The chapter list of the map dialog is one.
//
// Percentages: 0 shows the top of the content, 100 its bottom. Content no taller
// than the view cannot scroll and stands at 0.
//
// Items: pushBackCustomItem() puts a node below the items already there, its
// bounding box's left edge at x = 0 and setItemsMargin() points apart; the inner
// container grows to hold them all (never lower than the view). The list owns
// its items as children of the inner container; remove them through the list.
#pragma once

#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine {

class ListView : public ScrollView {
public:
    static ListView* create(const Size& viewSize);

    Node* getInnerContainer() const { return getContainer(); }
    // Same as setContentSize: keeps the top of the content in view.
    void setInnerContainerSize(const Size& size) { setContentSize(size); }
    const Size& getInnerContainerSize() const { return getContainer()->getContentSize(); }

    // Shows the content at `percent` (0..100, clamped) at once.
    void jumpToPercentVertical(float percent);
    // Scrolls there over `seconds`; attenuated: slowing down towards the end, else
    // at an even speed. Zero or fewer seconds jump.
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    // Where the content stands now, 0..100 (beyond while overshooting a limit).
    float getScrolledPercentVertical() const;

    // ---- items, top to bottom
    void pushBackCustomItem(Node* item);
    void removeItem(int index);
    void removeAllItems();
    Node* getItem(int index) const;
    int getItemCount() const { return static_cast<int>(items_.size()); }
    // Points between neighbouring items; re-lays the items out.
    void setItemsMargin(float margin);
    float getItemsMargin() const { return itemsMargin_; }

protected:
    ENGINE_ALLOW_CREATE;
    ListView() = default;
    bool init(const Size& viewSize);

private:
    float offsetYForPercent(float percent) const;
    void layoutItems();

    std::vector<RefPtr<Node>> items_;
    float itemsMargin_ = 0.0f;
};

}  // namespace engine
