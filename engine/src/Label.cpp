/*
 * Turns a UTF-8 string into positioned glyphs and draws them as textured quads. The setters here
 * store their value and run relayout, which wraps the code points, sizes the node and rebuilds
 * lines_ and placedGlyphs_ in node units. draw only reads that result and asks for an atlas that
 * suits the renderer's content scale, so a new scale needs no new layout. relayout dereferences
 * font_, so initWithTTF must have succeeded before any setter is called.
 */
#include "engine/Label.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/Renderer.hpp"
#include "engine/TextLayout.hpp"
#include "engine/Utf8.hpp"

namespace engine {

Label::Label() = default;
Label::~Label() = default;

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    if (!label->initWithTTF(text, TTFConfig{fontFile, fontSize}, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            float maxLineWidth) {
    // Lays the text out without a width limit first; setMaxLineWidth then lays it out again with
    // the limit.
    Label* label = createWithTTF(text, config.fontFilePath, config.fontSize, Size(0, 0), hAlignment);
    if (label) label->setMaxLineWidth(maxLineWidth);
    return label;
}

// Negative box sizes are clamped to 0, and 0 on an axis means that the box takes the size of the
// text there. All fields must be filled before relayout reads them.
bool Label::initWithTTF(const std::string& text, const TTFConfig& config, const Size& dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) return false;
    // The negated comparison also rejects NaN, which a test for fontSize <= 0 would let through.
    if (!(config.fontSize > 0)) {
        log("Label: font size %g of %s is not positive", static_cast<double>(config.fontSize),
            config.fontFilePath.c_str());
        return false;
    }
    font_ = Font::load(config.fontFilePath);
    if (!font_) {
        log("Label: no label without the font %s", config.fontFilePath.c_str());
        return false;
    }
    config_ = config;
    text_ = text;
    // Kept decoded, so that changes of font, size or alignment can lay out again without another
    // decoding pass.
    codePoints_ = decodeUtf8(text);
    dimensions_ = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    codePoints_ = decodeUtf8(text);
    relayout();
}

bool Label::setTTFConfig(const TTFConfig& config) {
    if (!(config.fontSize > 0)) {
        log("Label: font size %g of %s is not positive", static_cast<double>(config.fontSize),
            config.fontFilePath.c_str());
        return false;
    }
    // Loaded into a local first: when loading fails, the old font, configuration and layout stay
    // in use.
    auto font = Font::load(config.fontFilePath);
    if (!font) return false;
    font_ = std::move(font);
    config_ = config;
    relayout();
    return true;
}

bool Label::setFontSize(float fontSize) { return setTTFConfig(TTFConfig{config_.fontFilePath, fontSize}); }

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    relayout();
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = std::max(0.0f, width);
    relayout();
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    breakWithoutSpace_ = breakWithoutSpace;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    relayout();
}

// Works in node space with y pointing up and the origin at the lower-left corner of the box, so
// lines are placed from the top downwards.
void Label::relayout() {
    // A fixed box width takes precedence over maxLineWidth_, which counts only while the width is
    // 0.
    const float wrapWidth = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    const auto laidOut = layoutTextLines(*font_, config_.fontSize, codePoints_, TextWrapping{wrapWidth, breakWithoutSpace_});
    const FontMetrics metrics = getFontMetrics();
    const float lineHeight = metrics.lineHeight();

    float textWidth = 0;
    for (const auto& line : laidOut) textWidth = std::max(textWidth, line.width);
    const float textHeight = lineHeight * static_cast<float>(laidOut.size());
    const float boxWidth = dimensions_.width > 0 ? dimensions_.width : textWidth;
    const float boxHeight = dimensions_.height > 0 ? dimensions_.height : textHeight;

    // Upper edge of the first line. With a box 100 high and two lines of 20, textHeight is 40: top
    // alignment gives 100, centre (100 + 40) / 2 = 70 and bottom 40. Text taller than the box is
    // not cut but runs past its edges.
    float top = boxHeight;
    if (vAlignment_ == TextVAlignment::CENTER) top = (boxHeight + textHeight) / 2;
    if (vAlignment_ == TextVAlignment::BOTTOM) top = textHeight;

    lines_.clear();
    lines_.reserve(laidOut.size());
    placedGlyphs_.clear();
    for (std::size_t i = 0; i < laidOut.size(); ++i) {
        const TextLine& line = laidOut[i];
        float x = 0;
        // In a box 200 wide, a line of 120 starts at 40 when centred and at 80 when aligned right.
        if (hAlignment_ == TextHAlignment::CENTER) x = (boxWidth - line.width) / 2;
        if (hAlignment_ == TextHAlignment::RIGHT) x = boxWidth - line.width;
        const float lineTop = top - lineHeight * static_cast<float>(i);
        const float baseline = lineTop - metrics.ascent;
        lines_.push_back(LabelLine{encodeUtf8(line.text), line.width, Rect(x, lineTop - lineHeight, line.width, lineHeight),
                                   baseline});
        // The same sums as Font::measure, so the glyphs end where the measured width does.
        float pen = x;
        // -1 means that no glyph precedes, so the first glyph of a line gets no kerning against
        // the end of the line above.
        Font::GlyphIndex previous = -1;
        for (char32_t c : line.text) {
            const Font::GlyphIndex glyph = font_->glyphFor(c);
            // Kerning belongs between two glyphs, so it moves the pen before the glyph is placed;
            // the glyph's own advance follows afterwards.
            if (previous >= 0) pen += font_->kerning(previous, glyph, config_.fontSize);
            placedGlyphs_.push_back(PlacedGlyph{glyph, Vec2{pen, baseline}});
            pen += font_->advance(glyph, config_.fontSize);
            previous = glyph;
        }
    }
    setContentSize(Size(boxWidth, boxHeight));
}

// ---- drawing ----

namespace {
// Multiplies two channels where 255 stands for 1. The product is computed as int and cannot
// overflow: 128 by 128 gives 16384 / 255 = 64.
unsigned char scaled(unsigned char value, unsigned char by) { return static_cast<unsigned char>(value * by / 255); }
}  // namespace

void Label::draw(Renderer& renderer, const AffineTransform& world) {
    if (placedGlyphs_.empty()) return;
    // Glyph images are requested at the size they have in screen pixels. A font size of 20 at
    // content scale 2 asks for 40, and if the atlas has that pixel size, unitsPerPixel is 0.5 and
    // brings the measurements back to node units.
    GlyphAtlas& atlas = renderer.glyphAtlases().atlasFor(font_, config_.fontSize * renderer.getContentScale());
    const float unitsPerPixel = config_.fontSize / atlas.getPixelSize();
    const float side = static_cast<float>(atlas.getPageSide());
    const Color3B tint = getDisplayedColor();
    const unsigned char opacity = getDisplayedOpacity();

    const auto drawGlyphs = [&](Vec2 shift, Color4B color) {
        for (const PlacedGlyph& placed : placedGlyphs_) {
            const GlyphAtlas::Glyph& glyph = atlas.glyph(placed.glyph);
            // A negative page marks a glyph without an image; its advance was already counted in
            // relayout.
            if (glyph.page < 0) continue;
            const float left = placed.pen.x + shift.x + static_cast<float>(glyph.left) * unitsPerPixel;
            // The glyph's offset leads from the baseline up to its upper edge, while Rect starts
            // at the lower edge, hence top - height below.
            const float top = placed.pen.y + shift.y + static_cast<float>(glyph.top) * unitsPerPixel;
            const float width = static_cast<float>(glyph.width) * unitsPerPixel;
            const float height = static_cast<float>(glyph.height) * unitsPerPixel;
            TexturedQuad quad = TexturedQuad::ofRect(world, Rect{left, top - height, width, height}, color);
            const float u0 = static_cast<float>(glyph.x) / side, u1 = static_cast<float>(glyph.x + glyph.width) / side;
            const float v0 = static_cast<float>(glyph.y) / side, v1 = static_cast<float>(glyph.y + glyph.height) / side;
            // Corners 0 and 2 take the left edge u0, corners 1 and 3 the right edge u1. This must
            // match the corner order of TexturedQuad::ofRect, or the glyphs appear mirrored or
            // flipped.
            quad.texCoord[0] = Vec2{u0, v1};
            quad.texCoord[1] = Vec2{u1, v1};
            quad.texCoord[2] = Vec2{u0, v0};
            quad.texCoord[3] = Vec2{u1, v0};
            renderer.drawQuad(atlas.pageTexture(glyph.page), quad);
        }
    };
    // Text, outline and shadow colours all pass through the node's displayed colour and opacity,
    // so a fading parent fades the three together.
    const auto tinted = [&](Color4B color) {
        return Color4B{scaled(color.r, tint.r), scaled(color.g, tint.g), scaled(color.b, tint.b), scaled(color.a, opacity)};
    };

    // Later quads cover earlier ones, so the order is shadow, outline, then the text itself.
    if (shadow_) drawGlyphs(Vec2{shadow_->offset.width, shadow_->offset.height}, tinted(shadow_->color));
    if (outline_) {
        const float d = static_cast<float>(outline_->size);
        // The outline is the whole text drawn eight more times, shifted to the sides and corners.
        // With a size of 2 the shifts are 2 units along one axis or both.
        for (Vec2 shift : {Vec2{-d, 0}, Vec2{d, 0}, Vec2{0, -d}, Vec2{0, d}, Vec2{-d, -d}, Vec2{d, d}, Vec2{-d, d}, Vec2{d, -d}}) {
            drawGlyphs(shift, tinted(outline_->color));
        }
    }
    drawGlyphs(Vec2{}, tinted(textColor_));
}

}  // namespace engine
