#pragma once
// A TrueType font file and the metrics that lay text out with it.
//
// Fonts are found through FileUtils' search paths, read once per file and shared: every label
// of "Lato-Black.ttf" measures with the same loaded font. A loaded font never changes, so a
// shared pointer to a const Font is all an owner needs. Sizes are point sizes in design
// units: the font's em square is scaled to the size, as a phone's text renderer does.
//
// Fonts are part of the app's own assets; the parser trusts a file once its tables are found.
// Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Vertical metrics at one size, all positive, in design units.
struct FontMetrics {
    float ascent = 0;   // from the baseline up to the top of the tallest glyphs
    float descent = 0;  // from the baseline down to the bottom of the deepest glyphs
    float lineGap = 0;  // extra space the font asks for between lines

    // Distance from one baseline to the next.
    float lineHeight() const { return ascent + descent + lineGap; }
};

class Font {
public:
    using GlyphIndex = int;
    // Index of the font's missing-glyph shape, drawn for code points the font lacks.
    static constexpr GlyphIndex kMissingGlyph = 0;

    // The font named `fontFile`, loaded on first use. nullptr, with a log line, when the file
    // is found nowhere or is not a TrueType/OpenType font.
    static std::shared_ptr<const Font> load(const std::string& fontFile);
    // Forgets every loaded font (labels keep theirs alive); the next load reads the file again.
    static void purgeCache();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The resolved path the font was read from.
    const std::string& getPath() const { return path_; }
    int getUnitsPerEm() const { return unitsPerEm_; }
    // Design units per font unit at `pointSize`.
    float scaleForSize(float pointSize) const { return pointSize / static_cast<float>(unitsPerEm_); }
    FontMetrics getMetrics(float pointSize) const;

    // kMissingGlyph when the font has no glyph for the code point.
    GlyphIndex glyphFor(char32_t codePoint) const;
    bool hasGlyph(char32_t codePoint) const { return glyphFor(codePoint) != kMissingGlyph; }
    // How far the pen moves after drawing the glyph.
    float advance(GlyphIndex glyph, float pointSize) const;
    // Adjustment of the pen between two neighbouring glyphs (usually negative or zero).
    float kerning(GlyphIndex left, GlyphIndex right, float pointSize) const;
    // Width of a run of code points: advances plus kerning between neighbours.
    float measure(std::u32string_view text, float pointSize) const;

    // A glyph's shape as coverage, one byte a pixel, rows from the top. `left` and `top`
    // place the bitmap's top-left corner from the pen on the baseline, in pixels, x to the
    // right and y up. `pixelSize` is the point size times the target's pixels per unit.
    struct GlyphBitmap {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        std::vector<unsigned char> coverage;
    };
    GlyphBitmap rasterize(GlyphIndex glyph, float pixelSize) const;

private:
    struct Parsed;
    Font(std::string path, std::unique_ptr<Parsed> parsed);

    std::string path_;
    std::unique_ptr<Parsed> parsed_;  // the file's bytes and the parser's view of them
    int unitsPerEm_ = 1;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;  // font units, descent negative as stored
};

}  // namespace engine
