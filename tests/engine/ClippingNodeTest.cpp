/*
 * Exercises a node that limits hits to the box of a stencil sprite, which it retains without
 * making it a child. The first test fixes the geometry, plain and inverted. The second follows the
 * stencil's life: it runs and animates while the clipping node is in a running scene, and stops
 * when it is replaced or the node is removed.
 */
#include <gtest/gtest.h>

#include "MediaFixture.hpp"
#include "engine/Animate.hpp"
#include "engine/Animation.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

using namespace engine;

namespace {

class ClippingNodeTest : public media_testing::MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests don't go on
        // without their sprite frames.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    }
};

TEST_F(ClippingNodeTest, HitTestFollowsTheStencilBoxInWorldSpace) {
    // A 16 x 16 stencil centred on the clipping node, which sits at (100, 100) scaled by 2
    // inside a parent at (10, 0): the visible square spans x 94..126 and y 84..116.
    Sprite* stencil = Sprite::createWithSpriteFrameName("hero1.png");
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(100, 100);
    clip->setScale(2);
    Node* parent = Node::create();
    parent->setPosition(10, 0);
    parent->addChild(clip);
    struct Case {
        Vec2 point;
        bool visible;
    };
    const Case cases[] = {
        {{110, 100}, true}, {{125, 115}, true}, {{126, 100}, true},  // edges count
        {{127, 100}, false}, {{110, 117}, false}, {{93, 100}, false},
    };
    // Inverting flips every expectation in the table: (110, 100) is hit at first and missed once
    // inverted.
    for (bool inverted : {false, true}) {
        clip->setInverted(inverted);
        for (const Case& c : cases) {
            EXPECT_EQ(clip->hitTest(c.point), c.visible != inverted) << c.point.x << "," << c.point.y;
        }
    }
    EXPECT_TRUE(ClippingNode::create()->hitTest(Vec2{-500, 3}));  // no stencil: nothing is clipped
}

TEST_F(ClippingNodeTest, KeepsItsSettingsAndRunsItsStencilWhileOnScreen) {
    RefPtr<ClippingNode> clip = ClippingNode::create();
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 1.0f);
    clip->setAlphaThreshold(0.1f);
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.1f);
    // Values above 1 are clamped, so 3 reads back as 1.
    clip->setAlphaThreshold(3.0f);
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 1.0f);

    RefPtr<Sprite> stencil = Sprite::createWithSpriteFrameName("hero1.png");
    clip->setStencil(stencil.get());
    EXPECT_EQ(clip->getStencil(), stencil.get());
    EXPECT_TRUE(clip->getChildren().empty());  // retained, not a child
    frame();                                   // the factory's reference is gone
    // The two references left are the local RefPtr and the one the clipping node holds.
    EXPECT_EQ(stencil->getReferenceCount(), 2u);

    auto* cache = SpriteFrameCache::getInstance();
    Animation* animation = Animation::createWithSpriteFrames(
        {cache->getSpriteFrameByName("hero1.png"), cache->getSpriteFrameByName("hero2.png")}, 0.1f);
    stencil->runAction(Animate::create(animation));
    // With 0.1 s per frame, 0.15 s falls within the second frame, so a running stencil would
    // already show hero2.png.
    advance(0.15f);
    EXPECT_EQ(stencil->getResourceName(), "hero1.png");  // off screen, the stencil waits

    auto* scene = Scene::create();
    scene->addChild(clip.get());
    runScene(scene);
    EXPECT_TRUE(stencil->isRunning());
    advance(0.15f);
    EXPECT_EQ(stencil->getResourceName(), "hero2.png");

    // A replaced stencil leaves the screen for good; the new one enters it.
    RefPtr<Sprite> next = Sprite::createWithSpriteFrameName("hero3.png");
    next->runAction(Animate::create(animation));
    clip->setStencil(next.get());
    EXPECT_FALSE(stencil->isRunning());
    // The animation lasts 0.2 s and has played 0.15 s, so the count is zero because leaving the
    // screen dropped the action, not because it had finished.
    EXPECT_EQ(stencil->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(next->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(next->isRunning());
    EXPECT_EQ(next->getNumberOfRunningActions(), 0u);
}

}  // namespace
