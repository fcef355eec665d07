// Scenes, layers and the solid colour layer. A scene is the root the director
// runs; scenes and layers cover the design area and place their lower-left
// corner at their position.
#pragma once

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    ENGINE_ALLOW_CREATE;
    Scene() = default;
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    ENGINE_ALLOW_CREATE;
    Layer() = default;
};

// A rectangle of one colour (and opacity) over its content size.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    void draw(Renderer* renderer, const VisitState& self) override;

protected:
    ENGINE_ALLOW_CREATE;
    LayerColor() = default;

private:
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
