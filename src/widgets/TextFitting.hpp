#pragma once
// Text that must keep to a few lines (a name in a row, on a card): when its laid-out lines
// are more than allowed it is shortened at the end and finished with "...", instead of
// spilling its extra lines over what lies under its box.

#include <cstddef>

namespace engine {
class Label;
}

namespace caucora {

// Shortens the label's text until it lays out in at most `maxLines` lines (at least one).
void keepToLines(engine::Label* label, std::size_t maxLines);
// As many lines as fit in the label's box height (at least one).
std::size_t linesThatFit(const engine::Label* label);

}  // namespace caucora
