/*
 * Provides nodes that cover the window by default, and a variant that fills its box with one
 * colour. LayerColor passes its colour to the node's own colour and opacity, so later setColor and
 * setOpacity calls and a cascading parent change what draw emits.
 */
#include "engine/Layer.hpp"

#include "engine/Director.hpp"
#include "engine/Renderer.hpp"

namespace engine {

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    // The position then places the lower-left corner, while the centred anchor still serves as the
    // pivot for rotation and scaling.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2{0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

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

// Without arguments the layer is transparent black, and draw skips it until its opacity is raised.
bool LayerColor::init() { return initWithColor(Color4B{0, 0, 0, 0}); }

bool LayerColor::initWithColor(const Color4B& color) {
    const Size size = Director::getInstance()->getWinSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    // Must come after Layer::init, which sets the window size.
    setContentSize(Size{width, height});
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
    const Size size = getContentSize();
    // Nothing would be visible, so no quad is sent.
    if (getDisplayedOpacity() == 0 || size.width <= 0 || size.height <= 0) return;
    renderer.drawQuad(nullptr, TexturedQuad::ofRect(world, Rect{0, 0, size.width, size.height},
                                                    Color4B{getDisplayedColor(), getDisplayedOpacity()}));
}

}  // namespace engine
