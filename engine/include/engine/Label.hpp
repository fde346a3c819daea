#pragma once
// A node that shows text in a TrueType font.
//
// Size. The content size is what the text really covers in its font: the widest line by the
// number of lines times the font's line height. A dimensions box replaces either side that
// it gives (a width of 0 or a height of 0 keeps that side of the text), and its width also
// wraps the text; a maximum line width wraps without widening the label to the limit.
// Wrapping and "\n" follow TextLayout.hpp. The anchor is the centre.
//
// Alignment places each line inside the content box: horizontally per line, vertically as a
// block (top, centre or bottom of the box). The laid-out lines are public so that layout can
// be checked without drawing.
//
// Text is UTF-8; code points the font lacks take the font's missing-glyph shape. A font file
// that cannot be found or read makes the factory return nullptr, with a log line; changing a
// live label to such a font leaves it as it was.

#include <optional>
#include <string>
#include <vector>

#include "engine/Font.hpp"
#include "engine/Geometry.hpp"
#include "engine/Node.hpp"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
};

// Drawing effects; they are settings for the renderer and do not change the size.
struct TextOutline {
    Color4B color;
    int size = 1;
};
struct TextShadow {
    Color4B color{0, 0, 0, 128};
    Size offset{2, -2};
    int blurRadius = 0;
};

// One laid-out line, in the label's own coordinates.
struct LabelLine {
    std::string text;  // UTF-8, without the break that ended it
    float width = 0;   // advances plus kerning
    Rect box;          // where the line sits: x from the alignment, one line height tall
    float baseline = 0;
};

class Label : public Node {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(0, 0),
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, float maxLineWidth = 0);
    bool initWithTTF(const std::string& text, const TTFConfig& config, const Size& dimensions,
                     TextHAlignment hAlignment, TextVAlignment vAlignment);

    // ---- text ----
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Number of code points.
    std::size_t getStringLength() const { return codePoints_.size(); }

    // ---- font ----
    // Switches font file and size together; false (label unchanged) when the font cannot be
    // loaded or the size is not positive.
    bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return config_; }
    // false (label unchanged) when the size is not positive.
    bool setFontSize(float fontSize);
    float getFontSize() const { return config_.fontSize; }
    const Font& getFont() const { return *font_; }
    FontMetrics getFontMetrics() const { return font_->getMetrics(config_.fontSize); }
    float getLineHeight() const { return getFontMetrics().lineHeight(); }

    // ---- box and wrapping ----
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    float getWidth() const { return dimensions_.width; }
    void setHeight(float height) { setDimensions(dimensions_.width, height); }
    float getHeight() const { return dimensions_.height; }
    // Wraps at `width` (0: no limit) while the label stays as wide as its text. A dimensions
    // width, when set, is the wrapping width instead.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    // true: lines may break inside words; false: only at spaces.
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    bool isLineBreakWithoutSpace() const { return breakWithoutSpace_; }

    // ---- alignment ----
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment alignment) { setAlignment(alignment, vAlignment_); }
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    void setVerticalAlignment(TextVAlignment alignment) { setAlignment(hAlignment_, alignment); }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }

    // ---- colour and effects ----
    // The glyphs' own colour; the node colour (setColor) tints it like any node's.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    void enableOutline(const Color4B& color, int outlineSize = 1) { outline_ = TextOutline{color, outlineSize}; }
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2),
                      int blurRadius = 0) {
        shadow_ = TextShadow{color, offset, blurRadius};
    }
    void disableEffects() {
        outline_.reset();
        shadow_.reset();
    }
    const std::optional<TextOutline>& getOutline() const { return outline_; }
    const std::optional<TextShadow>& getShadow() const { return shadow_; }

    // ---- layout ----
    std::size_t getLineCount() const { return lines_.size(); }
    const std::vector<LabelLine>& getLines() const { return lines_; }

    // ---- drawing ----
    // Each glyph at the pen position the layout measured (advances plus kerning from the
    // line's left edge, on its baseline), in the text colour tinted by the displayed colour
    // and opacity; the shadow and the outline go underneath.
    void draw(Renderer& renderer, const AffineTransform& world) override;

    Label();
    ~Label() override;

private:
    void relayout();

    std::string text_;
    std::u32string codePoints_;
    TTFConfig config_;
    std::shared_ptr<const Font> font_;  // never null after init
    Size dimensions_;
    float maxLineWidth_ = 0;
    bool breakWithoutSpace_ = false;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    Color4B textColor_;
    std::optional<TextOutline> outline_;
    std::optional<TextShadow> shadow_;
    std::vector<LabelLine> lines_;

    // Where each glyph of the laid-out lines goes, in the label's coordinates.
    struct PlacedGlyph {
        Font::GlyphIndex glyph;
        Vec2 pen;  // on the baseline
    };
    std::vector<PlacedGlyph> placedGlyphs_;
};

}  // namespace engine
