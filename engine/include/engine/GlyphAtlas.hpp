#pragma once
// Glyphs of one font at one pixel size, rasterised once and packed into textures.
//
// A glyph is rasterised the first time it is asked for and kept for the atlas's life, so
// text that does not change is never rasterised again. Pages are RGBA textures, white with
// the coverage in alpha, filled shelf by shelf with a pixel of space around each glyph; a
// full page starts another. A page's texture is brought up to date (a new pixels version)
// only when it is asked for after glyphs were added.
//
// GlyphAtlasSet holds the atlases of a renderer, one per font and pixel size.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Font.hpp"
#include "engine/Geometry.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Texture2D.hpp"

namespace engine {

class GlyphAtlas {
public:
    // Where a glyph is and how it sits on the pen, in pixels of the atlas's size.
    struct Glyph {
        int page = -1;  // -1: nothing to draw (a space, or too large for a page)
        int x = 0, y = 0, width = 0, height = 0;  // in the page, rows from the top
        int left = 0, top = 0;                    // the bitmap's top-left from the pen, y up
    };

    GlyphAtlas(std::shared_ptr<const Font> font, float pixelSize);

    const Glyph& glyph(Font::GlyphIndex index);
    // The page's texture with every glyph added so far.
    Texture2D* pageTexture(int page);
    int getPageSide() const { return pageSide_; }
    float getPixelSize() const { return pixelSize_; }
    // How many glyphs were rasterised, for checking that nothing is done twice.
    std::size_t getRasterisedCount() const { return glyphs_.size(); }

private:
    struct Page {
        std::vector<unsigned char> rgba;
        RefPtr<Texture2D> texture;
        bool dirty = true;
    };
    Glyph place(const Font::GlyphBitmap& bitmap);

    std::shared_ptr<const Font> font_;  // kept loaded for as long as its glyphs are
    float pixelSize_;
    int pageSide_;
    std::vector<Page> pages_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;  // the free spot on the last page
    std::unordered_map<Font::GlyphIndex, Glyph> glyphs_;
};

class GlyphAtlasSet {
public:
    // The atlas of `font` at `pixelSize` (kept to a quarter pixel), made on first use.
    GlyphAtlas& atlasFor(const std::shared_ptr<const Font>& font, float pixelSize);
    void clear() { atlases_.clear(); }
    std::size_t size() const { return atlases_.size(); }

private:
    std::map<std::pair<std::string, int>, std::unique_ptr<GlyphAtlas>> atlases_;
};

}  // namespace engine
