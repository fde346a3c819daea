#pragma once
// A full-screen container; like a scene it ignores its anchor when positioned.
// LayerColor paints its rectangle in one colour.

#include "engine/Node.hpp"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidthAndHeight(float width, float height) { setContentSize(Size{width, height}); }

    // Its rectangle, in the displayed colour and opacity.
    void draw(Renderer& renderer, const AffineTransform& world) override;
};

}  // namespace engine
