#include "engine/Font.hpp"

#include <stb/stb_truetype.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"

// The implementation of stb_truetype comes from Debian's libstb, linked to the engine.

namespace engine {

struct Font::Parsed {
    std::vector<unsigned char> bytes;  // must outlive `info`, which points into it
    stbtt_fontinfo info{};
};

namespace {

// Keyed by resolved path, so two spellings of one file share a font.
std::map<std::string, std::shared_ptr<const Font>>& loadedFonts() {
    static std::map<std::string, std::shared_ptr<const Font>> fonts;
    return fonts;
}

// Units per em from the 'head' table (offset 18), which stb_truetype only uses internally.
int readUnitsPerEm(const stbtt_fontinfo& info, std::size_t fileSize) {
    const int head = info.head;
    if (head <= 0 || static_cast<std::size_t>(head) + 20 > fileSize) return 0;
    const unsigned char* p = info.data + head + 18;
    return (p[0] << 8) | p[1];
}

std::uint32_t readU32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// stb_truetype follows table offsets without checking them against the file: refuse a file
// whose table directory points past its end (a truncated or damaged copy).
bool tableDirectoryFits(const std::vector<unsigned char>& bytes, std::size_t fontStart) {
    if (fontStart + 12 > bytes.size()) return false;
    const std::size_t tableCount = (std::size_t{bytes[fontStart + 4]} << 8) | bytes[fontStart + 5];
    if (fontStart + 12 + 16 * tableCount > bytes.size()) return false;
    for (std::size_t i = 0; i < tableCount; ++i) {
        const unsigned char* record = bytes.data() + fontStart + 12 + 16 * i;
        const std::uint64_t end = std::uint64_t{readU32(record + 8)} + readU32(record + 12);
        if (end > bytes.size()) return false;
    }
    return true;
}

}  // namespace

Font::Font(std::string path, std::unique_ptr<Parsed> parsed) : path_(std::move(path)), parsed_(std::move(parsed)) {
    unitsPerEm_ = readUnitsPerEm(parsed_->info, parsed_->bytes.size());
    stbtt_GetFontVMetrics(&parsed_->info, &ascent_, &descent_, &lineGap_);
}

Font::~Font() = default;

std::shared_ptr<const Font> Font::load(const std::string& fontFile) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (path.empty()) {
        log("Font: cannot find %s", fontFile.c_str());
        return nullptr;
    }
    auto& fonts = loadedFonts();
    if (auto found = fonts.find(path); found != fonts.end()) return found->second;

    auto data = FileUtils::getInstance()->getDataFromFile(path);
    auto parsed = std::make_unique<Parsed>();
    if (data) parsed->bytes = std::move(*data);
    // stb_truetype reads the first 16 bytes (a collection header at most) unchecked.
    const int offset = parsed->bytes.size() >= 16 ? stbtt_GetFontOffsetForIndex(parsed->bytes.data(), 0) : -1;
    if (offset < 0 || !tableDirectoryFits(parsed->bytes, static_cast<std::size_t>(offset)) ||
        !stbtt_InitFont(&parsed->info, parsed->bytes.data(), offset) ||
        readUnitsPerEm(parsed->info, parsed->bytes.size()) <= 0) {
        log("Font: %s is not a TrueType font", path.c_str());
        return nullptr;
    }
    std::shared_ptr<const Font> font(new Font(path, std::move(parsed)));
    fonts.emplace(path, font);
    return font;
}

void Font::purgeCache() { loadedFonts().clear(); }

FontMetrics Font::getMetrics(float pointSize) const {
    const float scale = scaleForSize(pointSize);
    return FontMetrics{static_cast<float>(ascent_) * scale, static_cast<float>(-descent_) * scale,
                       static_cast<float>(lineGap_) * scale};
}

Font::GlyphIndex Font::glyphFor(char32_t codePoint) const {
    return stbtt_FindGlyphIndex(&parsed_->info, static_cast<int>(codePoint));
}

float Font::advance(GlyphIndex glyph, float pointSize) const {
    int advanceWidth = 0, leftSideBearing = 0;
    stbtt_GetGlyphHMetrics(&parsed_->info, glyph, &advanceWidth, &leftSideBearing);
    return static_cast<float>(advanceWidth) * scaleForSize(pointSize);
}

float Font::kerning(GlyphIndex left, GlyphIndex right, float pointSize) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&parsed_->info, left, right)) * scaleForSize(pointSize);
}

float Font::measure(std::u32string_view text, float pointSize) const {
    float width = 0;
    GlyphIndex previous = -1;
    for (char32_t c : text) {
        const GlyphIndex glyph = glyphFor(c);
        if (previous >= 0) width += kerning(previous, glyph, pointSize);
        width += advance(glyph, pointSize);
        previous = glyph;
    }
    return width;
}

Font::GlyphBitmap Font::rasterize(GlyphIndex glyph, float pixelSize) const {
    GlyphBitmap bitmap;
    const float scale = scaleForSize(pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&parsed_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return bitmap;  // a space, or a glyph without outline
    bitmap.width = x1 - x0;
    bitmap.height = y1 - y0;
    bitmap.left = x0;
    bitmap.top = -y0;  // stb measures y down from the baseline
    bitmap.coverage.assign(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height), 0);
    stbtt_MakeGlyphBitmap(&parsed_->info, bitmap.coverage.data(), bitmap.width, bitmap.height, bitmap.width, scale,
                          scale, glyph);
    return bitmap;
}

}  // namespace engine
