// The scene graph: child order, coordinate conversion and bounding boxes, opacity and colour
// cascading.

#include <gtest/gtest.h>

#include "engine/Layer.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class NodeTest : public testing_support::EngineFixture {};

// Joins the names in order, so a whole child order can be compared as one short string.
std::string namesOf(const std::vector<Node*>& nodes) {
    std::string names;
    for (Node* n : nodes) names += n->getName();
    return names;
}

// Nothing owns the node yet, so the caller adds it to a parent or holds it in a RefPtr.
Node* named(const char* name) {
    Node* node = Node::create();
    node->setName(name);
    return node;
}

TEST_F(NodeTest, ChildrenAreOrderedByZThenByArrival) {
    RefPtr<Node> parent = Node::create();
    Node* a = named("a");
    Node* b = named("b");
    Node* c = named("c");
    Node* d = named("d");
    Node* e = named("e");
    parent->addChild(a);
    parent->addChild(b, 1);
    parent->addChild(c);
    parent->addChild(d, -1);
    parent->addChild(e, 1);
    // Lowest z first: d at -1, then a and c at 0 in the order they were added, then b and e at 1.
    EXPECT_EQ(namesOf(parent->getChildren()), "dacbe");

    // A reordered child keeps its place of arrival among equal z-orders.
    a->setLocalZOrder(1);
    // Now at 1 with b and e, a goes ahead of both because it was added before them.
    EXPECT_EQ(namesOf(parent->getChildren()), "dcabe");
    e->setLocalZOrder(-1);
    // At -1 e goes behind d, which was added earlier.
    EXPECT_EQ(namesOf(parent->getChildren()), "decab");
    a->setLocalZOrder(-1);
    EXPECT_EQ(namesOf(parent->getChildren()), "adecb") << "a arrived first";
    // Re-adding is a new arrival.
    RefPtr<Node> keep = c;
    c->removeFromParentAndCleanup(false);
    parent->addChild(c, 1);
    EXPECT_EQ(namesOf(parent->getChildren()), "adebc");
}

TEST_F(NodeTest, VisitDrawsNegativeZBeforeTheParentAndSkipsHiddenSubtrees) {
    RefPtr<Node> root = named("r");
    Node* under = named("u");
    Node* over = named("o");
    Node* hidden = named("h");
    root->addChild(over, 1);
    root->addChild(under, -1);
    over->addChild(hidden);
    // This node is visible itself and is left out only because its parent is hidden.
    hidden->addChild(named("x"));
    hidden->setVisible(false);
    std::vector<Node*> drawn;
    root->visit([&](Node* n) { drawn.push_back(n); });
    // The child at -1 comes before the root and the one at 1 after it.
    EXPECT_EQ(namesOf(drawn), "uro");
}

// ---- transforms ----

struct TransformCase {
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    Size content;
    Vec2 anchor;
    Vec2 position;
    Vec2 scale;
    // In degrees, clockwise when positive.
    float rotation;
    bool ignoreAnchor;
    // In the parent's space. The node under test has no parent, so this is world space too.
    Rect boundingBox;
    Vec2 worldOfLocalOrigin;  // where the content's bottom-left corner lands
};
// GoogleTest finds this overload through the argument's namespace and prints the case name in its
// messages instead of the raw bytes.
void PrintTo(const TransformCase& c, std::ostream* out) { *out << c.name; }

class TransformTest : public NodeTest, public testing::WithParamInterface<TransformCase> {};

// The tolerance takes up the rounding of float sines and cosines, which would break an exact
// comparison after a turn.
void expectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

TEST_P(TransformTest, BoundingBoxAndConversionsAgree) {
    const TransformCase& c = GetParam();
    RefPtr<Node> node = Node::create();
    node->setContentSize(c.content);
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setScale(c.scale.x, c.scale.y);
    node->setRotation(c.rotation);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);

    const Rect box = node->getBoundingBox();
    expectNear(box.origin, c.boundingBox.origin, "box origin");
    expectNear(Vec2{box.size.width, box.size.height}, Vec2{c.boundingBox.size.width, c.boundingBox.size.height},
               "box size");
    expectNear(node->convertToWorldSpace(Vec2{0, 0}), c.worldOfLocalOrigin, "local origin");
    // Round trips both ways.
    const Vec2 local{7, 3};
    expectNear(node->convertToNodeSpace(node->convertToWorldSpace(local)), local, "round trip");
    expectNear(node->convertToNodeSpace(c.worldOfLocalOrigin), Vec2{0, 0}, "back to the origin");
}

// The content is scaled around its anchor, turned, then moved. A clockwise quarter turn takes (x,
// y) to (y, -x). In the scaled quarter turn the corner is (-50, -25) from the anchor, doubled to
// (-100, -50) and turned to (-50, 100), and the box becomes 100 wide and 200 high. With the anchor
// ignored, position (10, 20) puts the anchor at (60, 45). Doubling then moves the corner to (60 -
// 100, 45 - 50), which is (-40, -5), and turning instead gives (60 - 25, 45 + 50), which is (35,
// 95).
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformTest,
    testing::Values(
        TransformCase{"centredAnchor", {100, 50}, {0.5f, 0.5f}, {200, 300}, {1, 1}, 0, false, {150, 275, 100, 50}, {150, 275}},
        TransformCase{"scaledAroundTheAnchor", {100, 50}, {0.5f, 0.5f}, {200, 300}, {2, 2}, 0, false,
                      {100, 250, 200, 100}, {100, 250}},
        TransformCase{"unevenScaleAtCorner", {100, 50}, {0, 0}, {10, 20}, {2, 0.5f}, 0, false, {10, 20, 200, 25}, {10, 20}},
        // Clockwise: the content's x axis turns to point down.
        TransformCase{"quarterTurnClockwise", {100, 50}, {0, 0}, {10, 20}, {1, 1}, 90, false, {10, -80, 50, 100}, {10, 20}},
        TransformCase{"halfTurnAroundTheCentre", {100, 50}, {0.5f, 0.5f}, {0, 0}, {1, 1}, 180, false,
                      {-50, -25, 100, 50}, {50, 25}},
        TransformCase{"quarterTurnScaledAroundTheCentre", {100, 50}, {0.5f, 0.5f}, {0, 0}, {2, 2}, 90, false,
                      {-50, -100, 100, 200}, {-50, 100}},
        // Ignoring the anchor puts the unscaled bottom-left corner at the position...
        TransformCase{"ignoredAnchor", {100, 50}, {0.5f, 0.5f}, {10, 20}, {1, 1}, 0, true, {10, 20, 100, 50}, {10, 20}},
        // ...while scaling and turning still happen around the anchor.
        TransformCase{"ignoredAnchorScaled", {100, 50}, {0.5f, 0.5f}, {10, 20}, {2, 2}, 0, true, {-40, -5, 200, 100},
                      {-40, -5}},
        TransformCase{"ignoredAnchorTurned", {100, 50}, {0.5f, 0.5f}, {10, 20}, {1, 1}, 90, true, {35, -5, 50, 100},
                      {35, 95}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, NestedTransformsComposeFromTheRoot) {
    RefPtr<Node> parent = Node::create();
    parent->setContentSize(Size{100, 100});
    parent->setPosition(100, 100);
    parent->setScale(2);
    parent->setRotation(90);
    Node* child = Node::create();
    child->setPosition(10, 0);
    parent->addChild(child);
    // Parent space (10, 0) → scaled (20, 0) → a quarter turn clockwise (0, -20) → moved.
    expectNear(child->convertToWorldSpace(Vec2{0, 0}), Vec2{100, 80}, "child origin");
    // Child point (0, 5) is (10, 5) in the parent, scaled (20, 10), turned (10, -20) and moved to
    // (110, 80).
    expectNear(child->convertToWorldSpace(Vec2{0, 5}), Vec2{110, 80}, "child's up is world right");
    expectNear(child->convertToNodeSpace(Vec2{110, 80}), Vec2{0, 5}, "and back");
}

TEST_F(NodeTest, ScenesAndLayersCoverTheVisibleAreaFromTheOrigin) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    const Size size = scene->getContentSize();
    // With an empty visible area the box comparison below would hold without showing anything.
    EXPECT_GT(size.width, 0);
    EXPECT_EQ(layer->getBoundingBox(), (Rect{0, 0, size.width, size.height}));
    // A layer has a size, so an anchor that counted in its position would shift this point.
    expectNear(layer->convertToWorldSpace(Vec2{1, 2}), Vec2{1, 2}, "layer space is world space");
}

// ---- opacity and colour ----

TEST_F(NodeTest, OpacityCascadesOnlyWhereEnabled) {
    RefPtr<Node> root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setOpacity(128);
    middle->setOpacity(128);
    EXPECT_EQ(middle->getDisplayedOpacity(), 128) << "no cascading by default";

    root->setCascadeOpacityEnabled(true);
    // 128 * 128 / 255 is 64.25, kept as 64. The flag on the parent decides whether its children
    // are dimmed.
    EXPECT_EQ(middle->getDisplayedOpacity(), 64);
    EXPECT_EQ(middle->getOpacity(), 128) << "the node's own opacity is kept";
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255) << "the middle node does not cascade";

    middle->setCascadeOpacityEnabled(true);
    // The leaf is fully opaque itself and takes the middle node's displayed 64, not the 128 set on
    // it, so the root's opacity reaches it through both levels.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    root->setOpacity(255);
    // The root no longer dims anything, and the change passes through the middle node to the leaf.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);
    Node* late = Node::create();
    late->setOpacity(200);
    middle->addChild(late);
    // 200 * 128 / 255 is 100.4, kept as 100.
    EXPECT_EQ(late->getDisplayedOpacity(), 100) << "children added later take the cascade";

    // Turning the flags off has to recompute the children at once, back to the values they were
    // given.
    root->setCascadeOpacityEnabled(false);
    middle->setCascadeOpacityEnabled(false);
    EXPECT_EQ(middle->getDisplayedOpacity(), 128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
}

TEST_F(NodeTest, ColourCascadesMultiplyingEachChannel) {
    RefPtr<Node> root = Node::create();
    Node* child = Node::create();
    root->addChild(child);
    root->setCascadeColorEnabled(true);
    root->setColor(Color3B{255, 128, 0});
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 128, 0}));
    child->setColor(Color3B{128, 255, 255});
    // Red is 128 * 255 / 255, green 255 * 128 / 255, and blue stays 0 because the root has none.
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 128, 0}));
    EXPECT_EQ(child->getColor(), (Color3B{128, 255, 255}));
    root->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 255, 255}));
}

TEST_F(NodeTest, ChildMovedOutOfACascadingParentShowsItsOwnOpacityAndColour) {
    RefPtr<Node> faded = Node::create();
    RefPtr<Node> plain = Node::create();
    faded->setCascadeOpacityEnabled(true);
    faded->setCascadeColorEnabled(true);
    // Zero opacity and black wipe out whatever the child has, so a factor left over after the move
    // could not go unnoticed.
    faded->setOpacity(0);
    faded->setColor(Color3B::BLACK);
    RefPtr<Node> child = Node::create();
    faded->addChild(child.get());
    EXPECT_EQ(child->getDisplayedOpacity(), 0);
    child->removeFromParentAndCleanup(false);
    // This parent does not cascade, so the child has to drop the old factors when it changes
    // parents and show its defaults.
    plain->addChild(child.get());
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
}

}  // namespace
