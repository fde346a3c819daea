/*
 * Draws a node and its children only where a stencil node lets them through, or only outside it
 * when inverted. The stencil is not handled as a child, so the enter, exit and cleanup calls and
 * the drawing are passed on to it by hand. It enters after this node and leaves before it.
 */
#include "engine/ClippingNode.hpp"

#include <algorithm>

#include "engine/Renderer.hpp"

namespace engine {

ClippingNode* ClippingNode::create() { return createAutoreleased<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) { return createAutoreleased<ClippingNode>(stencil); }

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get()) return;
    // Holds the old stencil until its exit calls are done, since stencil_ no longer keeps it.
    RefPtr<Node> old = std::move(stencil_);
    stencil_ = stencil;
    // While this node is not running, its own onEnter() will reach the new stencil later.
    if (isRunning()) {
        if (old) {
            old->onExitTransitionDidStart();
            old->onExit();
            old->cleanup();
        }
        if (stencil_) {
            stencil_->onEnter();
            stencil_->onEnterTransitionDidFinish();
        }
    }
}

void ClippingNode::setAlphaThreshold(float threshold) { alphaThreshold_ = std::clamp(threshold, 0.0f, 1.0f); }

// Tests the stencil's bounding box, not its drawn shape. That box is in this node's space, hence
// the conversion. Inverted, points outside the box count as hits.
bool ClippingNode::hitTest(const Vec2& worldPoint) const {
    if (!stencil_) return true;
    const bool inside = stencil_->getBoundingBox().containsPoint(convertToNodeSpace(worldPoint));
    return inside != inverted_;
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}


// The renderer calls must keep this order: open the stencil, draw its shape, switch to content,
// draw the content, close it. The way out without a stencil lies before the push, so each push has
// its pop.
void ClippingNode::visit(Renderer& renderer, DrawParent parent) {
    if (!isVisible()) return;
    const AffineTransform& world = worldTransformUnder(parent);
    if (!stencil_) {
        drawSelfAndChildren(renderer, world);
        return;
    }
    renderer.pushStencil(alphaThreshold_, inverted_);
    // Drawn with this node as parent, so the stencil moves along with it.
    stencil_->visit(renderer, asDrawParent());
    renderer.beginStencilContent();
    drawSelfAndChildren(renderer, world);
    renderer.popStencil();
}

}  // namespace engine
