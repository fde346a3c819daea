/*
 * Packs rasterized glyphs into square texture pages and remembers where each one went. A glyph is
 * rasterized on its first request, placed on the current shelf of the last page, and written to
 * that page's pixels in memory. The texture is refreshed only when pageTexture is called, so
 * callers look up their glyphs first and fetch the page texture afterwards.
 */
#include "engine/GlyphAtlas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Image.hpp"
#include "engine/Log.hpp"

namespace engine {
namespace {
// Clear pixels on every side of a glyph, so neighbours on a shelf stand two apart and filtering
// does not mix them.
constexpr int kPadding = 1;

// Room for a few hundred glyphs of the size on one page, in a power of two.
int pageSideFor(float pixelSize) {
    // At 20 px the target is 320, so the side doubles once from 256 to 512; growth stops at 2048.
    int side = 256;
    while (side < 2048 && static_cast<float>(side) < pixelSize * 16) side *= 2;
    return side;
}
}  // namespace

GlyphAtlas::GlyphAtlas(std::shared_ptr<const Font> font, float pixelSize)
    : font_(std::move(font)), pixelSize_(pixelSize), pageSide_(pageSideFor(pixelSize)) {}

const GlyphAtlas::Glyph& GlyphAtlas::glyph(Font::GlyphIndex index) {
    // Blank and oversized glyphs are remembered too, so they are not rasterized or logged again.
    if (auto found = glyphs_.find(index); found != glyphs_.end()) return found->second;
    return glyphs_.emplace(index, place(font_->rasterize(index, pixelSize_))).first->second;
}

GlyphAtlas::Glyph GlyphAtlas::place(const Font::GlyphBitmap& bitmap) {
    Glyph glyph;
    glyph.left = bitmap.left;
    glyph.top = bitmap.top;
    glyph.width = bitmap.width;
    glyph.height = bitmap.height;
    if (bitmap.width <= 0 || bitmap.height <= 0) return glyph;
    if (bitmap.width + 2 * kPadding > pageSide_ || bitmap.height + 2 * kPadding > pageSide_) {
        log("GlyphAtlas: a glyph of %s at %g px does not fit a page", font_->getPath().c_str(),
            static_cast<double>(pixelSize_));
        return glyph;
    }
    // The row is full: start a shelf below the tallest glyph of this one. With a 256 page and
    // shelfX_ at 250, a glyph 10 wide needs 12 and wraps.
    if (pages_.empty() || shelfX_ + bitmap.width + 2 * kPadding > pageSide_) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    // Tested after the wrap, which may have moved shelfY_ too far down. Earlier pages are never
    // filled again.
    if (pages_.empty() || shelfY_ + bitmap.height + 2 * kPadding > pageSide_) {
        Page page;
        // White everywhere: glyphs are tinted by the quad's colour; only alpha varies.
        page.rgba.assign(static_cast<std::size_t>(pageSide_) * static_cast<std::size_t>(pageSide_) * 4, 255);
        for (std::size_t i = 3; i < page.rgba.size(); i += 4) page.rgba[i] = 0;
        page.texture = RefPtr<Texture2D>(new Texture2D());
        // Gives up the reference from new, leaving the RefPtr as owner.
        page.texture->release();
        pages_.push_back(std::move(page));
        shelfX_ = shelfY_ = shelfHeight_ = 0;
    }
    Page& page = pages_.back();
    glyph.page = static_cast<int>(pages_.size()) - 1;
    glyph.x = shelfX_ + kPadding;
    glyph.y = shelfY_ + kPadding;
    for (int row = 0; row < bitmap.height; ++row) {
        for (int col = 0; col < bitmap.width; ++col) {
            const std::size_t at = (static_cast<std::size_t>(glyph.y + row) * static_cast<std::size_t>(pageSide_) +
                                    static_cast<std::size_t>(glyph.x + col)) * 4 + 3;
            page.rgba[at] = bitmap.coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap.width) +
                                            static_cast<std::size_t>(col)];
        }
    }
    page.dirty = true;
    shelfX_ += bitmap.width + 2 * kPadding;
    shelfHeight_ = std::max(shelfHeight_, bitmap.height + 2 * kPadding);
    return glyph;
}

Texture2D* GlyphAtlas::pageTexture(int pageIndex) {
    if (pageIndex < 0 || pageIndex >= static_cast<int>(pages_.size())) return nullptr;
    Page& page = pages_[static_cast<std::size_t>(pageIndex)];
    // Glyphs added since the last call share one upload.
    if (page.dirty) {
        RefPtr<Image> image(new Image());
        image->release();
        // The pixels are passed as a copy, because the page still needs its own for later glyphs.
        image->initWithRGBA(page.rgba, pageSide_, pageSide_);
        page.texture->initWithImage(image.get());
        page.texture->setPath(font_->getPath() + " glyphs");
        page.dirty = false;
    }
    return page.texture.get();
}

// Sizes are rounded to quarter pixels so that nearly equal ones share an atlas: 12.1 becomes 48
// quarters, and its glyphs are rasterized at 12.0.
GlyphAtlas& GlyphAtlasSet::atlasFor(const std::shared_ptr<const Font>& font, float pixelSize) {
    const int quarterPixels = static_cast<int>(std::lround(pixelSize * 4));
    auto& slot = atlases_[{font->getPath(), quarterPixels}];
    if (!slot) slot = std::make_unique<GlyphAtlas>(font, static_cast<float>(quarterPixels) / 4.0f);
    return *slot;
}

}  // namespace engine
