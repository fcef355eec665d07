// A node whose children show only where a stencil node draws (or, inverted,
// only where it does not). The tutorial veil with holes over highlighted cells
// and the shimmer that stays inside a candy's outline are clipping nodes.
//
// Ownership: the clipping node retains its stencil. The stencil is not a child:
// it is drawn only into the clip, with the clipping node's world transform,
// colour and opacity as if it were a child, and it enters and leaves the running
// scene with the clipping node, so its actions and schedules run while the
// clipping node runs. A stencil that already has a parent is left to that parent
// for entering and leaving (and is drawn by it as well).
//
// Drawing: renderer->beginStencil(), the stencil, beginClippedContent(alpha
// threshold, inverted), the node's own drawing and its children, endClip().
// Clipping nodes inside clipping nodes nest. Without a stencil nothing is
// clipped and the children draw as usual.
#pragma once

#include "engine/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    // Replaces the stencil (null: none). The old one leaves the scene and is
    // released; the new one enters it when the clipping node is running.
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }

    // Stencil pixels whose alpha (0..1) exceeds the threshold open the clip.
    // 1 (the default) makes the stencil's whole drawn area count, transparent
    // pixels included. Values are clamped to 0..1.
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return alphaThreshold_; }

    // Inverted: the children show everywhere except where the stencil draws.
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const VisitState& parent) override;

protected:
    ENGINE_ALLOW_CREATE;
    ClippingNode() = default;
    bool init() override;
    bool init(Node* stencil);

private:
    // True when this clipping node, not a parent of the stencil, drives its life.
    bool ownsStencilLife() const { return stencil_ && stencil_->getParent() == nullptr; }

    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1.0f;
    bool inverted_ = false;
};

}  // namespace engine
