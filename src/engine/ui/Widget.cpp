/*
 * Builds widget pictures and walks up a node's parents to tell whether the player can see it.
 */
#include "engine/ui/Widget.h"

#include "engine/Sprite.h"
#include "engine/ui/ScrollView.h"

namespace engine::widget {

Sprite* createPicture(const std::string& name, TextureResType type) {
    if (name.empty()) return nullptr;
    return type == TextureResType::Plist ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}

bool isShownInRunningScene(const Node* node) {
    if (!node || !node->isRunning()) return false;
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool isClippedAwayAt(const Node* node, const Vec2& worldPoint) {
    // Starts at the parent, so a scroll view's own area doesn't count against itself; with nested
    // scroll views, one that excludes the point is enough.
    for (const Node* n = node ? node->getParent() : nullptr; n; n = n->getParent()) {
        const auto* view = dynamic_cast<const ScrollView*>(n);
        if (view && !view->isPointInView(worldPoint)) return true;
    }
    return false;
}

}  // namespace engine::widget
