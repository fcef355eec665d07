/*
 * Builds the window-sized container nodes and the rectangle of one colour, and draws that
 * rectangle. Each create leaves its object's only reference in the release pool, so a caller must
 * retain the result or add it to a parent to keep it past the frame. Sizes are read from the
 * director once, during init, and are not followed afterwards.
 */
#include "engine/Scene.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

Scene* Scene::create() { return createObject<Scene>(); }

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer* Layer::create() { return createObject<Layer>(); }

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create() { return createObject<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    // Written out because createObject would call init, while the colour overloads are named
    // initWithColor. Deleting on failure is possible because the pool does not hold the object
    // yet.
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call avoids the virtual init(), which would lead back here without end. It
    // comes first because it sets the window size that setContentSize then replaces.
    if (!Layer::init()) return false;
    setColor(color.rgb());
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer* renderer, const VisitState& self) {
    if (!renderer || self.opacity == 0) return;
    const Size& s = getContentSize();
    const Color4B c(self.color, self.opacity);
    // The two triangles are built in place: writing a quad and copying it into
    // triangles right away stalls on the fresh stores, and with hundreds of
    // squares that was nearly half of a headless frame.
    const Vec2 bl = self.transform.apply({0, 0});
    const Vec2 br = self.transform.apply({s.width, 0});
    const Vec2 tl = self.transform.apply({0, s.height});
    const Vec2 tr = self.transform.apply({s.width, s.height});
    // Both triangles share the tl-br diagonal; v is 1 at the bottom corners because v grows
    // downwards while y grows upwards.
    const Vertex tri[6] = {{bl, c, {0, 1}}, {br, c, {1, 1}}, {tl, c, {0, 0}},
                           {tl, c, {0, 0}}, {br, c, {1, 1}}, {tr, c, {1, 0}}};
    renderer->drawTriangles(nullptr, tri, 6, blend_);
}

}  // namespace engine
