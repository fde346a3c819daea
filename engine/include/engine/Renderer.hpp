#pragma once
// What the scene graph draws through: textured quads with a colour, a scissor, a stencil.
//
// A drawing pass is one `beginFrame` … `endFrame`. Between them nodes hand over quads in the
// order they must appear (later quads cover earlier ones); an implementation may batch them
// as long as the picture is the same. Coordinates are design units of the world (origin
// bottom left, y up); the implementation maps the design area onto its target.
//
// Textures. A quad names the Texture2D it samples (nullptr: a plain colour). Texture
// coordinates are fractions of the texture with v = 0 at its top row, as the pixels are
// stored. An implementation decodes a texture's pixels when it first needs them and keeps
// what it made as the texture's `TextureUpload`, which goes away with the texture (or when
// the TextureCache drops it). A texture whose pixels cannot be had is drawn as a placeholder
// that nobody can miss, and logged once.
//
// Scissor. `pushScissor` limits drawing to a world rectangle, intersected with the scissor
// already in force; `popScissor` restores it. Pushes and pops pair up within a frame.
// `pushClip`/`popClip` clip to a node's own rectangle whatever its transform: a scissor while
// the node is upright, a mask of its shape while it is turned or slanted (a transition).
//
// Drawing into a texture (a picture of a scene for a transition to move or fade as a whole).
// Between `beginTextureTarget` and the matching `endTextureTarget`, quads land in the target —
// a draw-target texture (Texture2D::initAsDrawTarget), cleared to transparent first — with the
// design area mapped onto the whole of it; the scissors and masks pushed before stay outside.
// Afterwards the texture is drawn like any other, rows from the top as every texture's.
//
// Text. Labels draw their glyphs as quads of the renderer's glyph atlases (see GlyphAtlas).
//
// Stencil. `pushStencil` starts a mask: the quads drawn until `beginStencilContent` are not
// shown, they form the mask — every covered pixel, or with an alpha threshold below 1 only
// the pixels whose alpha is above it. Until the matching `popStencil`, quads show only
// inside the mask (inverted: only outside it) and inside every mask pushed before.

#include <cstdint>
#include <vector>

#include "engine/Geometry.hpp"
#include "engine/GlyphAtlas.hpp"

namespace engine {

class Texture2D;

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct TexturedQuad {
    Vec2 position[4];
    Vec2 texCoord[4];
    Color4B color;  // multiplies the texture's colour; a straight (not premultiplied) alpha

    // The rectangle (0, 0, size) of a node mapped by `world`, with the whole of a texture.
    static TexturedQuad ofRect(const AffineTransform& world, const Rect& rect, const Color4B& color);
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Starts a picture of the design area, cleared to opaque black.
    virtual void beginFrame(const Size& designSize) = 0;
    // Finishes it: everything handed over is drawn.
    virtual void endFrame() = 0;

    virtual void drawQuad(Texture2D* texture, const TexturedQuad& quad) = 0;

    virtual void pushScissor(const Rect& worldRect) = 0;
    virtual void popScissor() = 0;

    // Drawing limited to `rect` of a node whose world transform is `world`.
    void pushClip(const AffineTransform& world, const Rect& rect);
    void popClip();

    // `alphaThreshold` in [0, 1]; 1 takes the whole of every mask quad.
    virtual void pushStencil(float alphaThreshold, bool inverted) = 0;
    virtual void beginStencilContent() = 0;
    virtual void popStencil() = 0;

    virtual void beginTextureTarget(Texture2D* target) = 0;
    virtual void endTextureTarget() = 0;

    // Target pixels per design unit, so that text is rasterised as sharp as it is shown.
    virtual float getContentScale() const { return 1.0f; }

    // The glyphs rasterised for this renderer, per font and pixel size; they live as long as
    // it does (an implementation that uploads them clears them while it still can).
    GlyphAtlasSet& glyphAtlases() { return glyphAtlases_; }

protected:
    GlyphAtlasSet glyphAtlases_;

private:
    std::vector<bool> clipIsMask_;  // one entry per open pushClip: true when it pushed a stencil
};

}  // namespace engine
