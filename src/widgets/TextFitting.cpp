/*
 * Measures and trims label text by asking the label itself. keepToLines sets a shorter string and
 * reads the line count again until it fits, while linesThatFit derives a line limit from the box
 * and line heights.
 */
#include "widgets/TextFitting.hpp"

#include <algorithm>
#include <string>

#include "engine/Label.hpp"
#include "engine/Utf8.hpp"

namespace caucora {

void keepToLines(engine::Label* label, std::size_t maxLines) {
    if (!label) return;
    maxLines = std::max<std::size_t>(1, maxLines);
    if (label->getLineCount() <= maxLines) return;
    // Cutting whole code points keeps a multi-byte character from being split.
    const std::u32string whole = engine::decodeUtf8(label->getString());
    // Names are short: trying each length from the longest is quick enough.
    for (std::size_t keep = whole.size(); keep-- > 0;) {
        // The first try drops one character and the last keeps none, so a label too narrow for
        // anything ends up as just "...".
        std::u32string shorter = whole.substr(0, keep);
        while (!shorter.empty() && shorter.back() == U' ') shorter.pop_back();
        label->setString(engine::encodeUtf8(shorter) + "...");
        if (label->getLineCount() <= maxLines) return;
    }
}

std::size_t linesThatFit(const engine::Label* label) {
    if (!label) return 1;
    const float lineHeight = label->getLineHeight();
    const float boxHeight = label->getDimensions().height;
    if (lineHeight <= 0 || boxHeight <= 0) return 1;
    // The cast drops the fraction: a box of 50 with lines of 20 gives 2, and a box of 15 gives 0,
    // raised to 1.
    return std::max<std::size_t>(1, static_cast<std::size_t>(boxHeight / lineHeight));
}

}  // namespace caucora
