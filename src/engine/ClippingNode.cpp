/*
 * Forwards each scene life-cycle call to the stencil, then brackets the node's ordinary drawing
 * between renderer clip calls. Each forwarding step asks ownsStencilLife() afresh, so a stencil
 * that gains or loses a parent changes hands at the next call. Entering runs the node before its
 * stencil; leaving runs the stencil first.
 */
#include "engine/ClippingNode.h"

#include <algorithm>

#include "engine/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return createObject<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) { return createObject<ClippingNode>(stencil); }

ClippingNode::~ClippingNode() {
    if (ownsStencilLife() && stencil_->isRunning()) {
        stencil_->onExitTransitionDidStart();
        stencil_->onExit();
    }
}

bool ClippingNode::init() { return Node::init(); }

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    // Setting the same stencil again must not run cleanup() on it.
    if (stencil == stencil_.get()) return;
    // The old stencil exits while stencil_ still holds its reference.
    if (ownsStencilLife()) {
        if (stencil_->isRunning()) {
            stencil_->onExitTransitionDidStart();
            stencil_->onExit();
        }
        stencil_->cleanup();
    }
    stencil_ = stencil;
    // Tested again because stencil_ is now the new node, which may be null or have a parent.
    if (ownsStencilLife() && isRunning() && !stencil_->isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::setAlphaThreshold(float threshold) { alphaThreshold_ = std::clamp(threshold, 0.0f, 1.0f); }

void ClippingNode::onEnter() {
    Node::onEnter();
    if (ownsStencilLife() && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (ownsStencilLife()) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (ownsStencilLife()) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (ownsStencilLife() && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (ownsStencilLife()) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer* renderer, const VisitState& parent) {
    if (!isVisible()) return;
    if (!stencil_ || !renderer) {
        Node::visit(renderer, parent);
        return;
    }
    // The stencil draws as a child of this node would.
    VisitState handed = childState(parent);
    // With cascading off, the stencil gets full opacity and white instead of this node's values.
    if (!isCascadeOpacityEnabled()) handed.opacity = 255;
    if (!isCascadeColorEnabled()) handed.color = Color3B::WHITE;

    renderer->beginStencil();
    stencil_->visit(renderer, handed);
    renderer->beginClippedContent(alphaThreshold_, inverted_);
    // Takes parent, not handed: handed already includes this node's own state.
    Node::visit(renderer, parent);
    renderer->endClip();
}

}  // namespace engine
