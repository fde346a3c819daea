#pragma once
// The layout check of a screen as it stands in the scene graph: what a person would call
// broken at a glance, found from the sizes and places the engine reports.
//
//  - A visible label's text runs off the screen, or off the sprite, button or coloured panel
//    it is written on (its parent, when the label's anchor lies on it). The text is its
//    laid-out lines: each as wide as its advances, as tall as the font's em square. A list's
//    row counts as a panel. Two texts drawn over each other are a fault too.
//  - A button (any visible menu item) or a scroll view lies off the screen: an item whose
//    centre is outside it, a scroll view whose rectangle is not inside it (nor inside the
//    sprite panel it is laid on).
//  - A touchable item (a visible, enabled item of an enabled menu) does not get the touch a
//    finger puts on its centre, because something drawn over it takes the touch. While a
//    pop-up or a hint is shown only its own items count: the screen under it is meant to be
//    out of reach.
// Inside a scroll view the view is the screen: what is scrolled out of it is not shown and
// is not checked.
//
// The touch probe really touches (began, then cancelled, through the dispatcher), so
// highlights come and go but nothing fires.

#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace caucora::desktop {

struct LayoutProblem {
    std::string what;  // a sentence: which rule, by how much
    std::string node;  // a path of node types and tags from the scene down
};

std::vector<LayoutProblem> checkLayout(engine::Scene* scene);
std::string describe(const std::vector<LayoutProblem>& problems);
// "Scene/Layer#100001/Sprite#6005/..." for messages.
std::string nodePath(const engine::Node* node);

}  // namespace caucora::desktop
