#pragma once
// A node whose children show only where its stencil is (or, inverted, only where it is not).
// The stencil is a node of its own, positioned in the clipping node's space, retained but not
// a child; it enters and leaves the screen with the clipping node, so its actions run. With
// a renderer, the stencil's pixels whose alpha is above the threshold form the mask (with the
// threshold at 1, the whole of the stencil's quads); an invisible stencil masks everything.
//
// Headless nothing is drawn: the node keeps the settings and the stencil, and `hitTest`
// answers, from the stencil's bounding box, whether a point is inside the visible part, for
// touch code that must not react to taps on clipped-away content.

#include "engine/Node.hpp"
#include "engine/RefPtr.hpp"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool init(Node* stencil);

    Node* getStencil() const { return stencil_.get(); }
    // Replaces the stencil; a replaced stencil that was on screen leaves it and is cleaned up.
    void setStencil(Node* stencil);

    // 0 to 1 (values outside are clamped); 1, the default, uses the stencil's whole shape.
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    // Whether a point in world coordinates falls where the children can be seen: inside the
    // stencil's bounding box, or outside it when inverted. Without a stencil nothing is
    // clipped and every point is visible.
    bool hitTest(const Vec2& worldPoint) const;

    // Draws the stencil as the mask, then the node and its children through it.
    using Node::visit;
    void visit(Renderer& renderer, DrawParent parent) override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    ClippingNode() = default;
    ~ClippingNode() override = default;

private:
    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1.0f;
    bool inverted_ = false;
};

}  // namespace engine
