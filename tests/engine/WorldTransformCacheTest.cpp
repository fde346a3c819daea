// Cached world transforms: after any change to a node or to one of its ancestors, the cached
// world transform (as drawing and touch read it) equals the product computed from scratch.

#include <gtest/gtest.h>

#include <functional>

#include "engine/Layer.hpp"
#include "engine/Node.hpp"
#include "engine/RecordingRenderer.hpp"
#include "engine/Scene.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

// Rebuilds the world transform by walking from the node to the root and putting each ancestor's
// local transform in front. It reads no cached matrix, so it cannot share a stale one with the
// code under test.
AffineTransform fromScratch(const Node* node) {
    AffineTransform world = AffineTransform::identity();
    for (const Node* n = node; n; n = n->getParent()) {
        // The local transform rebuilt from the node's properties, not from its cache.
        const Vec2 anchor = n->getAnchorPointInPoints();
        Vec2 translate = n->getPosition();
        // With the flag set, the position names the lower left corner of an unscaled, unturned
        // node: adding the anchor cancels the -anchor at the end of the product.
        if (n->isIgnoreAnchorPointForPosition()) translate += anchor;
        constexpr float kRad = 3.14159265358979f / 180.0f;
        const AffineTransform skew{1, std::tan(n->getSkewY() * kRad), std::tan(n->getSkewX() * kRad), 1, 0, 0};
        // The rightmost factor acts first: move the anchor to the origin, scale, skew, turn, then
        // translate. Another order would give a different matrix as soon as uneven scale and
        // rotation mix.
        const AffineTransform local = AffineTransform::translation(translate.x, translate.y) *
                                      AffineTransform::rotationClockwise(n->getRotation()) * skew *
                                      AffineTransform::scaling(n->getScaleX(), n->getScaleY()) *
                                      AffineTransform::translation(-anchor.x, -anchor.y);
        world = local * world;
    }
    return world;
}

void expectSame(const AffineTransform& a, const AffineTransform& b) {
    EXPECT_NEAR(a.a, b.a, 1e-4f);
    EXPECT_NEAR(a.b, b.b, 1e-4f);
    EXPECT_NEAR(a.c, b.c, 1e-4f);
    EXPECT_NEAR(a.d, b.d, 1e-4f);
    // Translations run to hundreds of points, where float rounding is coarser than in the other
    // four entries.
    EXPECT_NEAR(a.tx, b.tx, 1e-3f);
    EXPECT_NEAR(a.ty, b.ty, 1e-3f);
}

class WorldTransformCacheTest : public testing_support::EngineFixture {};

TEST_F(WorldTransformCacheTest, EveryChangeOfTheNodeOrAnAncestorReachesTheCachedWorldTransform) {
    struct Change {
        const char* name;
        std::function<void(Node* grandparent, Node* parent, Node* child, Node* elsewhere)> apply;
    };
    const Change changes[] = {
        {"grandparent moves", [](Node* g, Node*, Node*, Node*) { g->setPosition(31, -7); }},
        {"grandparent turns", [](Node* g, Node*, Node*, Node*) { g->setRotation(33); }},
        {"parent scales", [](Node*, Node* p, Node*, Node*) { p->setScale(1.5f, 0.5f); }},
        {"parent scales in x", [](Node*, Node* p, Node*, Node*) { p->setScaleX(3); }},
        {"parent's anchor", [](Node*, Node* p, Node*, Node*) { p->setAnchorPoint(Vec2{1, 0.25f}); }},
        {"parent's size moves its anchor", [](Node*, Node* p, Node*, Node*) { p->setContentSize(Size{90, 10}); }},
        {"parent ignores its anchor", [](Node*, Node* p, Node*, Node*) { p->setIgnoreAnchorPointForPosition(true); }},
        {"child skews", [](Node*, Node*, Node* c, Node*) { c->setSkewX(20); c->setSkewY(-10); }},
        {"child moves", [](Node*, Node*, Node* c, Node*) { c->setPositionY(99); }},
        {"child moves to another parent", [](Node*, Node*, Node* c, Node* e) {
             // The parent may hold the last reference, so the child is kept alive between leaving
             // it and being added elsewhere.
             RefPtr<Node> keep(c);
             c->removeFromParentAndCleanup(false);
             e->addChild(c);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // A new tree for each change, so one change cannot hide the effect of another.
        Scene* scene = Scene::create();
        Node* grandparent = Node::create();
        Node* parent = Node::create();
        Node* child = Node::create();
        Node* elsewhere = Node::create();
        // Offsets that differ at each level let a skipped ancestor show. Before the change the
        // child is at x = 10 + 5 - 20 + 3 = -2 and y = 20 + 5 - 20 + 4 = 9 in the scene, the 20
        // taken off being half the parent's size. With the grandparent at (31, -7) it is at (19,
        // -18).
        grandparent->setPosition(10, 20);
        parent->setContentSize(Size{40, 40});
        parent->setAnchorPoint(Vec2{0.5f, 0.5f});
        parent->setPosition(5, 5);
        child->setPosition(3, 4);
        elsewhere->setPosition(-50, 200);
        // The turn makes reparenting change the rotation part as well as the translation.
        elsewhere->setRotation(90);
        scene->addChild(grandparent);
        scene->addChild(elsewhere);
        grandparent->addChild(parent);
        parent->addChild(child);
        // Fill every cache, through a drawing pass and through the public getter.
        RecordingRenderer recorder;
        recorder.beginFrame(Size{640, 1136});
        scene->render(recorder);
        recorder.endFrame();
        expectSame(child->getNodeToWorldTransform(), fromScratch(child));

        change.apply(grandparent, parent, child, elsewhere);
        expectSame(child->getNodeToWorldTransform(), fromScratch(child));
        // And a drawing pass after the change sees it too.
        LayerColor* probe = LayerColor::create(Color4B{255, 255, 255, 255}, 1, 1);
        // The plain nodes draw nothing, so the probe's is the only quad. It hangs below the child
        // and so is placed through the child's world transform.
        child->addChild(probe);
        recorder.beginFrame(Size{640, 1136});
        scene->render(recorder);
        recorder.endFrame();
        // Fatal on failure, because the next checks index the first quad.
        ASSERT_EQ(recorder.getQuads().size(), 1u);
        const Vec2 expected = fromScratch(probe).apply(Vec2{0, 0});
        EXPECT_NEAR(recorder.getQuads()[0].quad.position[0].x, expected.x, 1e-3f);
        EXPECT_NEAR(recorder.getQuads()[0].quad.position[0].y, expected.y, 1e-3f);
    }
}

}  // namespace
