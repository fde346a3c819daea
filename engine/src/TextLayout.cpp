/*
 * Splits text into lines at newline characters and, when a maximum width is set, wraps each
 * paragraph to it. layoutTextLines hands every piece between newlines to a fresh ParagraphBreaker,
 * which measures the piece once into PenPositions and then appends finished lines to the shared
 * output vector. Trial breaks cost only a subtraction of two pen positions, so no glyph is
 * measured twice within a paragraph.
 */
#include "engine/TextLayout.hpp"

#include "engine/Font.hpp"

namespace engine {
namespace {

bool isBreakingSpace(char32_t c) { return c == U' '; }

// Pen positions of one paragraph, so that the width of any run is two look-ups.
class PenPositions {
public:
    PenPositions(const Font& font, float pointSize, std::u32string_view text)
        : startOf_(text.size()), endOf_(text.size() + 1) {
        // A negative index means there is no glyph to kern against, so the first glyph starts at
        // 0.
        Font::GlyphIndex previous = -1;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const Font::GlyphIndex glyph = font.glyphFor(text[i]);
            const float kern = previous >= 0 ? font.kerning(previous, glyph, pointSize) : 0.0f;
            startOf_[i] = endOf_[i] + kern;
            endOf_[i + 1] = startOf_[i] + font.advance(glyph, pointSize);
            previous = glyph;
        }
    }

    // Width of text[begin, end) set as a line of its own.
    float width(std::size_t begin, std::size_t end) const {
        // Subtracting startOf_ rather than endOf_ leaves out the kerning with the glyph before
        // begin, which sits on another line. With two advances of 10 and a kerning of -1, startOf_
        // is {0, 9} and endOf_ is {0, 10, 19}, so width(1, 2) is 10.
        return end > begin ? endOf_[end] - startOf_[begin] : 0.0f;
    }

private:
    std::vector<float> startOf_;  // where glyph i starts, kerning with glyph i-1 included
    std::vector<float> endOf_;    // endOf_[i]: pen after glyphs [0, i)
};

class ParagraphBreaker {
public:
    ParagraphBreaker(const Font& font, float pointSize, std::u32string_view text, const TextWrapping& wrapping,
                     std::vector<TextLine>& out)
        : text_(text), pens_(font, pointSize, text), wrapping_(wrapping), out_(out) {}

    void run() {
        // Without a positive limit the paragraph stays whole, trailing spaces included.
        if (wrapping_.maxLineWidth <= 0) emit(0, text_.size());
        else if (wrapping_.breakWithoutSpace) breakAnywhere();
        else breakAtSpaces();
    }

private:
    void emit(std::size_t begin, std::size_t end) {
        out_.push_back(TextLine{std::u32string(text_.substr(begin, end - begin)), pens_.width(begin, end)});
    }

    void emitTrimmed(std::size_t begin, std::size_t end) {
        while (end > begin && isBreakingSpace(text_[end - 1])) --end;
        emit(begin, end);
    }

    std::size_t skipSpaces(std::size_t i) const {
        while (i < text_.size() && isBreakingSpace(text_[i])) ++i;
        return i;
    }

    bool fits(std::size_t begin, std::size_t end) const { return pens_.width(begin, end) <= wrapping_.maxLineWidth; }

    void breakAtSpaces() {
        const std::size_t n = text_.size();
        std::size_t lineStart = 0;  // leading spaces of the paragraph are the writer's and stay
        std::size_t lineEnd = 0;    // end of the last word placed on the line
        bool lineHasWord = false;
        std::size_t i = 0;
        while (true) {
            const std::size_t wordStart = skipSpaces(i);
            if (wordStart == n) break;
            std::size_t wordEnd = wordStart;
            while (wordEnd < n && !isBreakingSpace(text_[wordEnd])) ++wordEnd;
            // The first word of a line is placed without measuring, so a word wider than the limit
            // gets an overlong line of its own instead of an empty line before it.
            if (lineHasWord && !fits(lineStart, wordEnd)) {
                emit(lineStart, lineEnd);
                lineStart = wordStart;
            }
            lineEnd = wordEnd;
            lineHasWord = true;
            i = wordEnd;
        }
        // Spaces after the last word lie beyond lineEnd and are dropped. An empty or all-space
        // paragraph still gives one empty line.
        emit(lineStart, lineEnd);
    }

    void breakAnywhere() {
        const std::size_t n = text_.size();
        std::size_t lineStart = 0;
        std::size_t i = 0;
        while (i < n) {
            // A space never forces a break: it would be trimmed from the line anyway.
            if (i > lineStart && !isBreakingSpace(text_[i]) && !fits(lineStart, i + 1)) {
                emitTrimmed(lineStart, i);
                lineStart = skipSpaces(i);
                // The same character is tried again as the first of the new line, where i >
                // lineStart is false, so it is accepted however wide it is and the loop moves on.
                i = lineStart;
                continue;
            }
            ++i;
        }
        emitTrimmed(lineStart, n);
    }

    // A view, like the references below: the breaker must not outlive the call that made it.
    std::u32string_view text_;
    PenPositions pens_;
    const TextWrapping& wrapping_;
    std::vector<TextLine>& out_;
};

}  // namespace

std::vector<TextLine> layoutTextLines(const Font& font, float pointSize, std::u32string_view text,
                                      const TextWrapping& wrapping) {
    std::vector<TextLine> lines;
    // Empty text has no lines at all, while "a\n" has two, the second one empty.
    if (text.empty()) return lines;
    std::size_t begin = 0;
    while (true) {
        const std::size_t newline = text.find(U'\n', begin);
        const std::size_t end = newline == std::u32string_view::npos ? text.size() : newline;
        ParagraphBreaker(font, pointSize, text.substr(begin, end - begin), wrapping, lines).run();
        if (newline == std::u32string_view::npos) break;
        begin = newline + 1;
    }
    return lines;
}

}  // namespace engine
