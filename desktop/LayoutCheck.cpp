/*
 * Measures a scene's shown nodes in world coordinates and collects a sentence for each layout rule
 * they break. checkLayout gives each call its own Checker, whose run() lists the nodes once,
 * checks labels, scroll views and item places, then compares the texts in pairs. The touch probes
 * come last, after those measurements, because they send real touches through the dispatcher. The
 * checks share the screen rectangle and the problem list, and where a node may be seen is settled
 * by its innermost scroll view or else the screen.
 */
#include "LayoutCheck.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "account/PopUpLayer.hpp"
#include "engine/Director.hpp"
#include "engine/Event.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItem.hpp"
#include "engine/Scene.hpp"
#include "engine/ScrollView.hpp"
#include "engine/Sprite.hpp"
#include "engine/TableViewCell.hpp"
#include "engine/Log.hpp"
#include "menus/TutorialLayer.hpp"
#include "widgets/CustomeMenu.hpp"

namespace caucora::desktop {
namespace {

using engine::Rect;
using engine::Vec2;

// Rounding in layouts computed from fractions: less than a point is not a fault.
constexpr float kSlack = 1.0f;
// A probe touch id no window or robot uses.
constexpr int kProbeTouchId = 990001;

// Gives the node's dynamic type without its namespaces, so caucora::PopUpLayer becomes PopUpLayer.
// The node must not be null, as it is dereferenced for typeid.
std::string typeName(const engine::Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If it fails, the
    // mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
    std::string name = status == 0 && readable ? readable.get() : mangled;
    if (const auto colons = name.rfind("::"); colons != std::string::npos) name = name.substr(colons + 2);
    return name;
}

// Takes the smallest upright rectangle around the four transformed corners. Two opposite corners
// would not do for a rotated node: a 100 by 50 box turned by 90 degrees must come out as 50 by
// 100.
Rect worldRectOf(const engine::Node* node, const Rect& local) {
    const Vec2 corners[4] = {node->convertToWorldSpace(local.origin),
                             node->convertToWorldSpace(Vec2{local.getMaxX(), local.getMinY()}),
                             node->convertToWorldSpace(Vec2{local.getMinX(), local.getMaxY()}),
                             node->convertToWorldSpace(Vec2{local.getMaxX(), local.getMaxY()})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect{minX, minY, maxX - minX, maxY - minY};
}

Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return worldRectOf(node, Rect{0, 0, size.width, size.height});
}

// The slack applies on each side: against an outer edge at 200, an inner edge at 200.8 passes and
// one at 201.5 does not.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

bool containsPoint(const Rect& rect, Vec2 point) {
    return point.x >= rect.getMinX() && point.x <= rect.getMaxX() && point.y >= rect.getMinY() &&
           point.y <= rect.getMaxY();
}

std::string rectText(const Rect& r) {
    return engine::formatString("(%.0f, %.0f)-(%.0f, %.0f)", r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY());
}

// Where the node is shown: the screen, or the innermost scroll view around it.
const engine::ScrollView* enclosingScrollView(const engine::Node* node) {
    // The walk starts at the parent, so a scroll view is not its own enclosing view.
    for (const engine::Node* up = node->getParent(); up; up = up->getParent()) {
        if (auto* view = dynamic_cast<const engine::ScrollView*>(up)) return view;
    }
    return nullptr;
}

bool shown(const engine::Node* node) {
    if (!node->isRunning() || !node->isVisibleOnScreen()) return false;
    for (const engine::Node* n = node; n; n = n->getParent()) {
        // A zero scale on either axis, here or in an ancestor, flattens the node to nothing even
        // though it still counts as visible.
        if (n->getScaleX() == 0 || n->getScaleY() == 0) return false;
    }
    return node->getDisplayedOpacity() > 0;
}

// The text's own rectangle in the world: the laid-out lines, not the label's box.
Rect textRect(const engine::Label* label) {
    bool any = false;
    Rect local;
    for (const engine::LabelLine& line : label->getLines()) {
        // Empty lines would stretch the union over places where nothing is drawn.
        if (line.width <= 0) continue;
        // Vertically the em square, centred in the line: the line box adds the font's own
        // leading above and below, where no glyph of an ordinary text reaches.
        const float em = std::min(label->getFontSize(), line.box.size.height);
        // For a font size of 20 and a line box from y 100 to 130, the middle is 115 and the text
        // counts as 105 to 125.
        const Rect box{line.box.origin.x, line.box.getMidY() - em / 2, line.width, em};
        // The first line replaces the default rectangle instead of being joined to it, which would
        // pull the origin into the union.
        if (!any) {
            local = box;
            any = true;
            continue;
        }
        const float minX = std::min(local.getMinX(), box.getMinX()), minY = std::min(local.getMinY(), box.getMinY());
        const float maxX = std::max(local.getMaxX(), box.getMaxX()), maxY = std::max(local.getMaxY(), box.getMaxY());
        local = Rect{minX, minY, maxX - minX, maxY - minY};
    }
    // The union is built in the label's own space and transformed once. Without a line of positive
    // width the result is an empty Rect, and the callers skip a text that has no width.
    return any ? worldRectOf(label, local) : Rect{};
}

// A panel a label can be written on: a picture, a button, a coloured panel, or a list's row
// (the layer a table cell holds).
bool isPanel(const engine::Node* node) {
    if (dynamic_cast<const engine::Sprite*>(node) || dynamic_cast<const engine::MenuItem*>(node)) return true;
    if (dynamic_cast<const engine::LayerColor*>(node)) return true;
    // Just the direct child of a cell counts as the row; nodes deeper in it must qualify by their
    // own type.
    return node->getParent() && dynamic_cast<const engine::TableViewCell*>(node->getParent());
}

// Holds one run's state. The scene and its nodes are kept as raw pointers, so the tree must stay
// alive until run() returns; run() appends to problems_, so a second call would repeat the first
// one's findings.
class Checker {
public:
    explicit Checker(engine::Scene* scene) : scene_(scene) {
        const engine::Size size = engine::Director::getInstance()->getVisibleSize();
        screen_ = Rect{0, 0, size.width, size.height};
    }

    std::vector<LayoutProblem> run() {
        std::vector<engine::Node*> nodes;
        // The nodes are gathered first, so no check runs during the walk, and the later passes use
        // the same order.
        scene_->visit([&](engine::Node* node) { nodes.push_back(node); });
        for (engine::Node* node : nodes) {
            if (!shown(node)) continue;
            if (auto* label = dynamic_cast<engine::Label*>(node)) checkLabel(label);
            if (auto* view = dynamic_cast<engine::ScrollView*>(node)) checkScrollView(view);
            if (auto* item = dynamic_cast<engine::MenuItem*>(node)) checkItemPlace(item);
        }
        checkOverlappingTexts(nodes);
        const engine::Node* modal = topModal();
        for (engine::Node* node : nodes) {
            auto* item = dynamic_cast<engine::MenuItem*>(node);
            // With a pop-up or hint shown, items outside it are not probed, since it is meant to
            // keep touches from them.
            if (item && shown(item) && (!modal || isUnder(item, modal))) checkItemReachable(item);
        }
        return problems_;
    }

private:
    void report(const engine::Node* node, std::string what) { problems_.push_back({std::move(what), nodePath(node)}); }

    // The area the node can be seen in: the screen, or its scroll view's part of it.
    Rect viewport(const engine::Node* node) const {
        const engine::ScrollView* view = enclosingScrollView(node);
        return view ? worldBox(view) : screen_;
    }

    void checkLabel(const engine::Label* label) {
        if (label->getString().empty()) return;
        const Rect text = textRect(label);
        if (text.size.width <= 0) return;
        const Rect area = viewport(label);
        if (enclosingScrollView(label)) {
            // A text partly scrolled out still goes on to the panel test. Its overlap with the
            // screen is not tested, because the view clips it.
            if (!text.intersectsRect(area)) return;  // scrolled out of sight
        } else if (!inside(text, screen_)) {
            report(label, "the text \"" + label->getString() + "\" at " + rectText(text) + " runs off the screen");
            // Returning here keeps it to one problem per label: a text off the screen is not also
            // measured against its panel.
            return;
        }
        const engine::Node* parent = label->getParent();
        if (!parent || !isPanel(parent) || parent->getContentSize().width <= 0) return;
        const Rect panel = worldBox(parent);
        // A caption placed beside or below a picture may still be its child. The anchor tells the
        // two apart: when it lies outside the parent's box, the text is not expected to fit in
        // there.
        if (!containsPoint(panel, label->convertToWorldSpace(label->getAnchorPointInPoints()))) return;
        if (!inside(text, panel)) {
            report(label, "the text \"" + label->getString() + "\" at " + rectText(text) + " runs off its " +
                              typeName(parent) + " at " + rectText(panel));
        }
    }

    // Two texts drawn over each other cannot both be read.
    void checkOverlappingTexts(const std::vector<engine::Node*>& nodes) {
        struct Shown {
            const engine::Label* label;
            Rect text;
            const engine::ScrollView* view;
        };
        std::vector<Shown> texts;
        for (engine::Node* node : nodes) {
            auto* label = dynamic_cast<engine::Label*>(node);
            if (!label || !shown(label) || label->getString().empty()) continue;
            const Rect text = textRect(label);
            if (text.size.width > 0) texts.push_back({label, text, enclosingScrollView(label)});
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const Shown& a = texts[i];
                const Shown& b = texts[j];
                // Labels are compared when they share the same innermost scroll view, or when
                // neither has one.
                if (a.view != b.view) continue;  // one of them is clipped by its list
                const float overlapX = std::min(a.text.getMaxX(), b.text.getMaxX()) - std::max(a.text.getMinX(), b.text.getMinX());
                const float overlapY = std::min(a.text.getMaxY(), b.text.getMaxY()) - std::max(a.text.getMinY(), b.text.getMinY());
                // Neighbouring lines may share a sliver of their em squares.
                const float lineSlack = 0.15f * std::min(a.text.size.height, b.text.size.height);
                // Both directions must overlap. For texts 20 and 30 high the vertical allowance is
                // 0.15 of 20, about 3 points: an overlap of 2 passes, one of 4 is reported. Below
                // a height of about 7 the fixed slack takes over. The problem is filed under the
                // later node in visiting order.
                if (overlapX <= kSlack || overlapY <= std::max(kSlack, lineSlack)) continue;
                report(b.label, "the text \"" + b.label->getString() + "\" at " + rectText(b.text) +
                                    " is drawn over the text \"" + a.label->getString() + "\" at " + rectText(a.text));
            }
        }
    }

    void checkScrollView(const engine::ScrollView* view) {
        // A nested scroll view is clipped by the outer one and may be scrolled out of it, so its
        // box is not held to the screen.
        if (enclosingScrollView(view)) return;
        const Rect box = worldBox(view);
        if (!inside(box, screen_)) {
            report(view, "the scroll view at " + rectText(box) + " runs off the screen");
            return;
        }
        // A list laid on a panel stays on it (else its rows cover what lies around the panel).
        const engine::Node* parent = view->getParent();
        if (parent && dynamic_cast<const engine::Sprite*>(parent) && !inside(box, worldBox(parent))) {
            report(view, "the scroll view at " + rectText(box) + " runs off its panel at " + rectText(worldBox(parent)));
        }
    }

    void checkItemPlace(const engine::MenuItem* item) {
        const Rect box = worldBox(item);
        const Vec2 centre{box.getMidX(), box.getMidY()};
        const Rect area = viewport(item);
        // The centre alone decides, so a button may hang partly over an edge. One whose centre is
        // inside its view but off the screen is still reported below.
        if (enclosingScrollView(item) && !containsPoint(area, centre)) return;  // scrolled away
        if (!containsPoint(screen_, centre)) {
            report(item, engine::formatString("the button's centre (%.0f, %.0f) is off the screen", centre.x, centre.y));
        }
    }

    void checkItemReachable(engine::MenuItem* item) {
        if (!item->isEnabled()) return;
        engine::Node* parent = item->getParent();
        auto* menu = dynamic_cast<engine::Menu*>(parent);
        auto* listMenu = dynamic_cast<CustomeMenu*>(parent);
        // An item whose parent is neither kind of menu, or is a disabled menu, is not expected to
        // take a touch.
        if ((!menu && !listMenu) || (menu && !menu->isEnabled()) || (listMenu && !listMenu->isEnabled())) return;
        const Rect box = worldBox(item);
        const Vec2 centre{box.getMidX(), box.getMidY()};
        if (!containsPoint(viewport(item), centre) || !containsPoint(screen_, centre)) return;  // reported above

        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchTouch(engine::EventTouch::Phase::Began, kProbeTouchId, centre);
        // The selection must be read between the two touches: Began makes the menu select an item,
        // and Cancelled ends the touch without activating it. Another item or none here means that
        // the touch went elsewhere.
        const engine::MenuItem* taken = menu ? menu->getSelectedItem() : listMenu->getSelectedItem();
        dispatcher->dispatchTouch(engine::EventTouch::Phase::Cancelled, kProbeTouchId, centre);
        if (taken != item) {
            report(item, engine::formatString("a touch on the button's centre (%.0f, %.0f) does not reach it", centre.x,
                                              centre.y));
        }
    }

    // The pop-up or hint drawn on top of everything, if one is shown.
    const engine::Node* topModal() const {
        const engine::Node* top = nullptr;
        scene_->visit([&](engine::Node* node) {
            // Each match replaces the one before, so the last one visited is returned.
            if ((dynamic_cast<PopUpLayer*>(node) || dynamic_cast<TutorialLayer*>(node)) && shown(node)) top = node;
        });
        return top;
    }
    static bool isUnder(const engine::Node* node, const engine::Node* ancestor) {
        // Starts at the node itself, so a node counts as being under itself.
        for (const engine::Node* n = node; n; n = n->getParent()) {
            if (n == ancestor) return true;
        }
        return false;
    }

    engine::Scene* scene_;
    Rect screen_;
    std::vector<LayoutProblem> problems_;
};

}  // namespace

std::string nodePath(const engine::Node* node) {
    std::string path;
    for (const engine::Node* n = node; n; n = n->getParent()) {
        std::string part = typeName(n);
        // Tags -1 and 0 are left out as they tell nothing apart. Parts are put in front while
        // climbing, so the path reads from the root down, such as Scene/Layer#7/Label.
        if (n->getTag() != -1 && n->getTag() != 0) part += "#" + std::to_string(n->getTag());
        path = path.empty() ? part : part + "/" + path;
    }
    return path;
}

std::vector<LayoutProblem> checkLayout(engine::Scene* scene) {
    // A null scene gives an empty list, the same result as a scene with no problems.
    if (!scene) return {};
    return Checker(scene).run();
}

std::string describe(const std::vector<LayoutProblem>& problems) {
    std::string text;
    // Two lines per problem, the sentence and then the path; an empty list gives an empty string.
    for (const LayoutProblem& p : problems) text += "  " + p.what + "\n    at " + p.node + "\n";
    return text;
}

}  // namespace caucora::desktop
