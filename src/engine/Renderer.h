// What nodes draw through. A backend implements it: the headless backend counts
// what it is asked to draw, the desktop backend puts it on screen or into an
// offscreen picture. Positions are world design points (1280 x 720, y up);
// texture coordinates run from 0 to 1 with v = 0 at the top of the picture.
#pragma once

#include "engine/Types.h"

namespace engine {

class Texture2D;

struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 uv;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame(const Color4B& clearColor) = 0;
    virtual void endFrame() = 0;

    // Triangles, three vertices each. A null texture draws solid colour.
    virtual void drawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount,
                               const BlendFunc& blend) = 0;
    // A quad given as bottom-left, bottom-right, top-left, top-right.
    void drawQuad(const Texture2D* texture, const Vertex corners[4], const BlendFunc& blend) {
        const Vertex tri[6] = {corners[0], corners[1], corners[2], corners[2], corners[1], corners[3]};
        drawTriangles(texture, tri, 6, blend);
    }

    // Clipping. Between beginStencil and beginClippedContent the stencil is drawn:
    // pixels whose alpha exceeds the threshold open the clip (close it when
    // inverted). Content drawn until endClip shows only inside (or outside) the
    // stencil. Clips nest.
    virtual void beginStencil() = 0;
    virtual void beginClippedContent(float alphaThreshold, bool inverted) = 0;
    virtual void endClip() = 0;
};

}  // namespace engine
