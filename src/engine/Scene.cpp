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
    const Vertex quad[4] = {{self.transform.apply({0, 0}), c, {0, 1}},
                            {self.transform.apply({s.width, 0}), c, {1, 1}},
                            {self.transform.apply({0, s.height}), c, {0, 0}},
                            {self.transform.apply({s.width, s.height}), c, {1, 0}}};
    renderer->drawQuad(nullptr, quad, blend_);
}

}  // namespace engine
