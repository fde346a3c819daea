/*
 * Holds the parts of drawing that need no particular backend: building a quad from a rectangle,
 * and clipping to a rectangle under any transform. Clipping picks a scissor or a stencil mask, and
 * clipIsMask_ remembers the choice for each open clip so that popClip undoes the right one.
 */
#include "engine/Renderer.hpp"

namespace engine {

TexturedQuad TexturedQuad::ofRect(const AffineTransform& world, const Rect& rect, const Color4B& color) {
    TexturedQuad quad;
    quad.position[0] = world.apply(Vec2{rect.getMinX(), rect.getMinY()});
    quad.position[1] = world.apply(Vec2{rect.getMaxX(), rect.getMinY()});
    quad.position[2] = world.apply(Vec2{rect.getMinX(), rect.getMaxY()});
    quad.position[3] = world.apply(Vec2{rect.getMaxX(), rect.getMaxY()});
    // Corners run bottom left, bottom right, top left, top right. The bottom ones get v = 1
    // because v grows downwards from the picture's top row.
    quad.texCoord[0] = Vec2{0, 1};
    quad.texCoord[1] = Vec2{1, 1};
    quad.texCoord[2] = Vec2{0, 0};
    quad.texCoord[3] = Vec2{1, 0};
    quad.color = color;
    return quad;
}

void Renderer::pushClip(const AffineTransform& world, const Rect& rect) {
    // With b and c both zero the transform only scales and moves, so the rectangle's sides stay
    // parallel to the axes.
    const bool upright = world.b == 0 && world.c == 0;
    clipIsMask_.push_back(!upright);
    if (upright) {
        pushScissor(world.apply(rect));
        return;
    }
    // A scissor is upright, so the rectangle's own shape masks what follows instead.
    pushStencil(1.0f, false);
    drawQuad(nullptr, TexturedQuad::ofRect(world, rect, Color4B{255, 255, 255, 255}));
    beginStencilContent();
}

void Renderer::popClip() {
    if (clipIsMask_.empty()) return;
    const bool mask = clipIsMask_.back();
    clipIsMask_.pop_back();
    if (mask) popStencil();
    else popScissor();
}

}  // namespace engine
