// The renderer of headless runs: draws nothing and counts what it was asked to
// draw, so tests can see that a scene really reaches the renderer.
#pragma once

#include "engine/Renderer.h"

namespace engine {

class HeadlessRenderer : public Renderer {
public:
    struct Stats {
        int frames = 0;
        int drawCalls = 0;      // drawTriangles calls in the last frame
        int triangles = 0;      // triangles in the last frame
        int texturedCalls = 0;  // calls with a texture in the last frame
        int clipDepthMax = 0;   // deepest clip nesting seen in the last frame
    };

    void beginFrame(const Color4B& clearColor) override;
    void endFrame() override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount,
                       const BlendFunc& blend) override;
    void beginStencil() override;
    void beginClippedContent(float alphaThreshold, bool inverted) override;
    void endClip() override;

    const Stats& stats() const { return stats_; }
    int clipDepth() const { return clipDepth_; }

private:
    Stats stats_;
    int clipDepth_ = 0;
};

}  // namespace engine
