#pragma once
// Breaking text into lines with a font's real advances and kerning.
//
// A "\n" always ends a line. With a maximum line width, lines are filled greedily:
//  - breaking at spaces only (the default), a word that does not fit moves to the next line,
//    and a single word wider than the limit stays whole on a line of its own;
//  - breaking without spaces, a line may end inside a word, after any code point; every line
//    holds at least one code point, so a glyph wider than the limit still gets a line.
// Spaces at a wrap point belong to no line, and wrapped lines never end in spaces, so no
// wrapped line is wider than the limit except as said above. Without a limit a line keeps
// its spaces. Kerning between the last glyph of a line and the first of the next is not
// counted in either. Empty text has no lines.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font;

struct TextWrapping {
    float maxLineWidth = 0;  // 0: lines end only at "\n"
    bool breakWithoutSpace = false;
};

struct TextLine {
    std::u32string text;
    float width = 0;  // advances plus kerning, in design units
};

std::vector<TextLine> layoutTextLines(const Font& font, float pointSize, std::u32string_view text,
                                      const TextWrapping& wrapping);

}  // namespace engine
