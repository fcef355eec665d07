// The readers of the node types that layout documents build out of the box:
// one function per type, registered with LayoutLoader by type name. What each
// type reads is listed in docs/layout-format.md.
#pragma once

namespace engine {

class LayoutObject;
class Node;

// Registers every built-in type; the loader calls it once, before any other
// registration, so that the game may replace a built-in reader.
void registerBuiltinLayoutReaders();

namespace layout_readers {

Node* readNode(LayoutObject& object);
Node* readLayer(LayoutObject& object);
Node* readLayerColor(LayoutObject& object);
// "frame" (a sprite-frame name) or "picture" (a picture file); "flipX", "flipY", "blend".
Node* readSprite(LayoutObject& object);
// "text"; "font": a ".fnt" bitmap font, else a system font family or ".ttf" path;
// "fontSize", "align", "valign", "dimensions", "maxLineWidth", "lineSpacing", "textColor".
Node* readLabel(LayoutObject& object);
// "stencil" (a node), "alphaThreshold" (0..1), "inverted".
Node* readClippingNode(LayoutObject& object);
// "file" (a particle file) or "particles" (the same description inline);
// "positionType" (over the description's), "autoRemove".
Node* readParticleSystem(LayoutObject& object);
// "fade" (seconds), "minSegment", "stroke" (points), "texture", "blend".
Node* readMotionStreak(LayoutObject& object);
// "viewSize", "direction", "bounce", "touchEnabled"; "size" is the content's.
Node* readScrollView(LayoutObject& object);
// "viewSize", "itemsMargin", "bounce", "touchEnabled"; children become its items.
Node* readListView(LayoutObject& object);
// "normal", "pressed", "disabled" pictures, "pictureType"; "title", "titleFont",
// "titleFontSize", "titleColor"; "enabled", "bright", "touchEnabled",
// "pressedAction", "swallowTouches". "size" is the size it hits and lays out in.
Node* readButton(LayoutObject& object);
// "picture" (required), "pictureType", "percent" (0..100), "direction".
Node* readLoadingBar(LayoutObject& object);
// An embedded document ("file") that runs its own timeline on its node.
Node* readProjectNode(LayoutObject& object);

}  // namespace layout_readers
}  // namespace engine
