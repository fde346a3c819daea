#include "engine/Renderer.hpp"

namespace engine {

TexturedQuad TexturedQuad::ofRect(const AffineTransform& world, const Rect& rect, const Color4B& color) {
    TexturedQuad quad;
    quad.position[0] = world.apply(Vec2{rect.getMinX(), rect.getMinY()});
    quad.position[1] = world.apply(Vec2{rect.getMaxX(), rect.getMinY()});
    quad.position[2] = world.apply(Vec2{rect.getMinX(), rect.getMaxY()});
    quad.position[3] = world.apply(Vec2{rect.getMaxX(), rect.getMaxY()});
    quad.texCoord[0] = Vec2{0, 1};
    quad.texCoord[1] = Vec2{1, 1};
    quad.texCoord[2] = Vec2{0, 0};
    quad.texCoord[3] = Vec2{1, 0};
    quad.color = color;
    return quad;
}

}  // namespace engine
