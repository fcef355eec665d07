/*
 * Reduces drawing to counters that start afresh with each frame, and tracks clip nesting from
 * beginStencil to endClip.
 */
#include "engine/backend/headless/HeadlessRenderer.h"

#include <algorithm>

namespace engine {

void HeadlessRenderer::beginFrame(const Color4B& /*clearColor*/) {
    // The frame count is carried over the reset because it spans the whole run, unlike the other
    // figures.
    const int frames = stats_.frames;
    stats_ = Stats{};
    stats_.frames = frames;
    clipDepth_ = 0;
}

void HeadlessRenderer::endFrame() { ++stats_.frames; }

void HeadlessRenderer::drawTriangles(const Texture2D* texture, const Vertex* /*vertices*/, int vertexCount,
                                     const BlendFunc& /*blend*/) {
    ++stats_.drawCalls;
    stats_.triangles += vertexCount / 3;
    if (texture) ++stats_.texturedCalls;
}

void HeadlessRenderer::beginStencil() {
    ++clipDepth_;
    stats_.clipDepthMax = std::max(stats_.clipDepthMax, clipDepth_);
}

void HeadlessRenderer::beginClippedContent(float /*alphaThreshold*/, bool /*inverted*/) {}

void HeadlessRenderer::endClip() {
    // An endClip without a matching beginStencil is ignored, so the depth cannot go negative.
    if (clipDepth_ > 0) --clipDepth_;
}

}  // namespace engine
