// Proportional layout on a screen of any shape.
//
// The game is laid out on a 1280 x 720 design area that the director stretches
// onto the screen without keeping proportions. On a screen that is not 16:9 that
// would squash round things into ovals, so ScaledLayer places its children in
// holders that undo the stretch on one axis (they keep their proportions) and
// re-anchor them to a chosen screen edge. addRootChild() does the same for a
// dialog's layout root, centring it in the stretched area.
//
// The screen factors are static and computed once, on first use, from the
// director's frame and design sizes; resetScreenFactors() makes the next use
// compute them again (after the frame size changed, and in tests).
#pragma once

#include "engine/Scene.h"

namespace pro {

enum class ScaleMode : int {
    None = 0,  // leave the node as it is
    Fit = 1,   // uniform scale with the smaller screen factor
    Fill = 2,  // uniform scale with the larger screen factor
};

enum class VerticalAnchor : int { None = 0, Top = 1, Bottom = 2 };
enum class HorizontalAnchor : int { None = 0, Right = 1, Left = 2 };

class ScaledLayer : public engine::Layer {
public:
    static ScaledLayer* create();
    bool init() override;

    // Wraps `node` in a new holder node (the node's own position becomes (0, 0)),
    // places the holder at `position` (design points) corrected for the screen's
    // shape and anchored to the given edges, and adds it to this layer at `zOrder`.
    // Returns the holder; null for a null node.
    engine::Node* addChildLayout(engine::Node* node, ScaleMode mode, const engine::Vec2& position,
                                 VerticalAnchor vertical = VerticalAnchor::None,
                                 HorizontalAnchor horizontal = HorizontalAnchor::None, int zOrder = 0);

    // Corrects a node's own scale in place so that it keeps its proportions on
    // this screen; nothing on a 16:9 screen or with ScaleMode::None.
    static void adjustNodeScale(engine::Node* node, ScaleMode mode);

    // Computes the screen factors when they have not been computed yet.
    static void initScreenFactors();
    // Forgets the factors; the next use computes them from the director again.
    static void resetScreenFactors();

    // The frame in pixels and the design area in points.
    static engine::Size getScreenSize();
    static engine::Size getDesignSize();
    // Screen width / design width, screen height / design height.
    static float getScaleX();
    static float getScaleY();
    // getScaleY() / getScaleX(): above 1 on screens taller than 16:9, below 1 on wider ones.
    static float getRateYX();

protected:
    ENGINE_ALLOW_CREATE;
    ScaledLayer() = default;

private:
    static engine::Size _screenSize;
    static engine::Size _designSize;
    static float _scaleX;
    static float _scaleY;
    static float _rateYX;  // 0 until computed
};

// Adds a dialog's layout root to `parent` centred in the stretched design area
// with its proportions kept (the root's position and scale are changed).
void addRootChild(engine::Node* parent, engine::Node* root);

}  // namespace pro
