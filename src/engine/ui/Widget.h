// What the widgets share: where their pictures come from and when a widget
// counts as shown to the player.
#pragma once

#include <string>

#include "engine/Types.h"

namespace engine {

class Node;
class Sprite;

// Where a widget's picture names point.
enum class TextureResType {
    Local,  // a picture file by resource path
    Plist,  // a sprite frame name from a loaded sheet
};

namespace widget {

// A sprite of the picture, or null for an empty name. A name that cannot be found
// gives the sprite's placeholder (logged), so a missing asset shows on screen.
Sprite* createPicture(const std::string& name, TextureResType type);

// The node is in the running scene and it and every ancestor are visible.
bool isShownInRunningScene(const Node* node);

// The world point lies outside the view of a scroll view around the node, where
// the node is clipped away.
bool isClippedAwayAt(const Node* node, const Vec2& worldPoint);

}  // namespace widget
}  // namespace engine
