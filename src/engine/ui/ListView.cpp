/*
 * Converts scroll percentages to container offsets and back, and stacks nodes downwards from the
 * top of the inner container. Adding or removing items and changing the margin all end in
 * layoutItems(), which resizes the container first and then places the items from its new top
 * edge. The percent methods read the offset limits at the time of the call, so a percentage is not
 * held when the content grows later.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

namespace engine {

ListView* ListView::create(const Size& viewSize) { return createObject<ListView>(viewSize); }

bool ListView::init(const Size& viewSize) {
    if (!ScrollView::init(viewSize, nullptr)) return false;
    setDirection(ScrollDirection::Vertical);
    return true;
}

// ---------------------------------------------------------------- percentages

float ListView::offsetYForPercent(float percent) const {
    // The lowest offset shows the top of the content, so 0 % maps to the minimum. A view 200 high
    // over content 500 high has limits -300 and 0, which puts 25 % at -225.
    const float top = minContainerOffset().y;
    const float bottom = maxContainerOffset().y;
    return top + (bottom - top) * std::clamp(percent, 0.0f, 100.0f) / 100.0f;
}

void ListView::jumpToPercentVertical(float percent) {
    setContentOffset({getContentOffset().x, offsetYForPercent(percent)}, false);
}

void ListView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    setContentOffsetInDuration({getContentOffset().x, offsetYForPercent(percent)}, seconds,
                               attenuated ? EasingType::QuadOut : EasingType::Linear);
}

float ListView::getScrolledPercentVertical() const {
    const float top = minContainerOffset().y;
    const float bottom = maxContainerOffset().y;
    // The limits coincide when the content fits the view; returning here avoids dividing by zero.
    if (bottom - top <= 0.0f) return 0.0f;
    return (getContentOffset().y - top) / (bottom - top) * 100.0f;
}

// ---------------------------------------------------------------- items

void ListView::pushBackCustomItem(Node* item) {
    if (!item || item->getParent()) return;
    items_.emplace_back(item);
    getInnerContainer()->addChild(item);
    layoutItems();
}

void ListView::removeItem(int index) {
    if (index < 0 || index >= getItemCount()) return;
    // Keeps the node alive until it has left its parent, after the list's own reference is erased.
    RefPtr<Node> item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    item->removeFromParent();
    layoutItems();
}

void ListView::removeAllItems() {
    std::vector<RefPtr<Node>> items;
    items.swap(items_);
    for (auto& item : items) item->removeFromParent();
    layoutItems();
}

Node* ListView::getItem(int index) const {
    if (index < 0 || index >= getItemCount()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

void ListView::setItemsMargin(float margin) {
    itemsMargin_ = margin;
    layoutItems();
}

void ListView::layoutItems() {
    float total = 0.0f;
    float widest = 0.0f;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Rect box = items_[i]->getBoundingBox();
        total += box.size.height + (i > 0 ? itemsMargin_ : 0.0f);
        widest = std::max(widest, box.size.width);
    }
    const Size view = getViewSize();
    const Size inner = getInnerContainerSize();
    // The width only grows, while the height follows the items down to the view's height. The
    // scroll callbacks can run from here, before the items below are moved.
    setInnerContainerSize({std::max({view.width, inner.width, widest}), std::max(view.height, total)});

    float top = getInnerContainerSize().height;
    for (auto& item : items_) {
        const Rect box = item->getBoundingBox();
        // Shifts by the box's edges, so the item's anchor does not matter: a box with left edge
        // -50 and top 20, due at top 300, moves by (50, 280).
        item->setPosition(item->getPosition() + Vec2{-box.getMinX(), top - box.getMaxY()});
        top -= box.size.height + itemsMargin_;
    }
}

}  // namespace engine
