// What nodes hand to a renderer: quads in visit order, invisible subtrees skipped, masks and
// scissors paired around what they clip, both scenes of a transition.

#include <gtest/gtest.h>

#include "engine/ClippingNode.hpp"
#include "engine/Director.hpp"
#include "engine/Layer.hpp"
#include "engine/RecordingRenderer.hpp"
#include "engine/Scene.hpp"
#include "engine/ScrollView.hpp"
#include "engine/TransitionScene.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class RecordingRendererTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Director::getInstance()->attachRenderer(&recorder_);
    }
    void TearDown() override {
        // The recorder is a member of this fixture and dies with it, so the director has to let go
        // of it before the engine is torn down.
        Director::getInstance()->attachRenderer(nullptr);
        EngineFixture::TearDown();
    }
    // The red value serves as a label, which redsDrawn reads back to tell which square a quad came
    // from. Each needs its own value within a test.
    static LayerColor* square(unsigned char red, float x) {
        LayerColor* layer = LayerColor::create(Color4B{red, 0, 0, 255}, 10, 10);
        layer->setPosition(x, 0);
        return layer;
    }
    // Labels in drawing order, from the latest frame only: the recorder starts afresh with each
    // frame, so nothing has to be cleared between calls.
    std::vector<int> redsDrawn() const {
        std::vector<int> reds;
        for (const auto& q : recorder_.getQuads()) reds.push_back(q.quad.color.r);
        return reds;
    }
    RecordingRenderer recorder_;
};

TEST_F(RecordingRendererTest, NodesDrawInVisitOrderAndInvisibleSubtreesNotAtAll) {
    Scene* scene = Scene::create();
    LayerColor* parent = square(1, 0);
    parent->addChild(square(2, 0), -1);
    parent->addChild(square(3, 0), 1);
    parent->addChild(square(4, 0), 0);
    LayerColor* hidden = square(5, 0);
    hidden->addChild(square(6, 0));
    hidden->setVisible(false);
    scene->addChild(parent);
    scene->addChild(hidden);
    runScene(scene);
    // Square 2 is at z -1 and goes before its parent 1. Then come 4 at z 0 and 3 at z 1, although
    // 3 was added first. Square 5 is hidden and takes 6 with it.
    EXPECT_EQ(redsDrawn(), (std::vector<int>{2, 1, 4, 3}));
    EXPECT_EQ(recorder_.getFrames(), 1u);
    // Untextured quads all share one batch.
    EXPECT_EQ(recorder_.getBatches(), 1u);
    EXPECT_EQ(recorder_.getTextureSwitches(), 0u);
}

TEST_F(RecordingRendererTest, AClippingNodeDrawsItsStencilAsAMaskBeforeWhatItClips) {
    Scene* scene = Scene::create();
    ClippingNode* clip = ClippingNode::create(square(7, 0));
    clip->addChild(square(8, 0));
    scene->addChild(clip);
    scene->addChild(square(9, 0));
    runScene(scene);
    const auto& quads = recorder_.getQuads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_TRUE(quads[0].inMask);
    // The depth counts the masks in force. The stencil and what it clips are both at 1, and the
    // square after the clipping node is back at 0, so the mask was lifted again.
    EXPECT_EQ(quads[0].stencilDepth, 1);
    EXPECT_FALSE(quads[1].inMask);
    EXPECT_EQ(quads[1].stencilDepth, 1);
    EXPECT_EQ(quads[2].stencilDepth, 0);
    EXPECT_EQ(quads[2].quad.color.r, 9);
}

TEST_F(RecordingRendererTest, AScrollViewClipsItsContentToItsViewInTheWorld) {
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    holder->setPosition(100, 50);
    holder->setScale(2);
    ScrollView* view = ScrollView::create(Size{30, 40});
    view->setPosition(5, 5);
    view->getContainer()->addChild(square(1, 0));
    holder->addChild(view);
    scene->addChild(holder);
    runScene(scene);
    ASSERT_EQ(recorder_.getScissors().size(), 1u);
    // The view's corner (5, 5) is doubled to (10, 10) and moved by (100, 50) to (110, 60), and its
    // size of 30 by 40 becomes 60 by 80.
    EXPECT_EQ(recorder_.getScissors()[0], (Rect{110, 60, 60, 80}));
    ASSERT_EQ(recorder_.getQuads().size(), 1u);
    EXPECT_EQ(recorder_.getQuads()[0].scissorDepth, 1);

    // Turned, the view masks its content with its own shape instead of an upright scissor.
    holder->setRotation(30);
    frame();
    EXPECT_TRUE(recorder_.getScissors().empty());
    // One quad is the view's own shape, drawn into the mask, and the other is the square it clips.
    ASSERT_EQ(recorder_.getQuads().size(), 2u);
    EXPECT_TRUE(recorder_.getQuads()[0].inMask);
    EXPECT_EQ(recorder_.getQuads()[1].stencilDepth, 1);
    EXPECT_FALSE(recorder_.getQuads()[1].inMask);
}

TEST_F(RecordingRendererTest, ATransitionDrawsTheOutgoingAndTheIncomingScene) {
    Scene* first = Scene::create();
    first->addChild(square(1, 0));
    runScene(first);
    Scene* second = Scene::create();
    second->addChild(square(2, 0));
    Director::getInstance()->replaceScene(TransitionRotoZoom::create(1.0f, second));
    frame();
    EXPECT_EQ(redsDrawn(), (std::vector<int>{2, 1}));  // the out-scene on top while it shrinks
    // Past the middle of the one-second transition the order has swapped, and the incoming scene
    // is drawn last, on top.
    advance(0.6f);
    EXPECT_EQ(redsDrawn(), (std::vector<int>{1, 2}));
}

}  // namespace
