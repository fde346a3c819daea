// The first-visit tutorial overlay: pages advance on taps, the tap after the last page tells
// the delegate, and nothing under the overlay sees the taps.

#include <gtest/gtest.h>

#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "menus/TutorialLayer.hpp"
#include "support/GameFixture.hpp"

namespace {

using caucora::TutorialLayer;

// Counts calls instead of noting that one came, so a second notice for the same overlay would show
// up as 2.
struct CountingDelegate : caucora::TutorialDelegate {
    void didFinishTutorial() override { ++finished; }
    int finished = 0;
};

// Every test starts with a running scene that holds one layer counting touches; show() then lays
// the overlay over it.
class TutorialLayerTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
        caucora::Utility::setResources();
        scene = engine::Scene::create();
        // A screen under the overlay that counts the touches it receives.
        auto* below = engine::Layer::create();
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Counting when the touch begins gives one per tap, and returning true claims the touch.
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touchesBelow;
            return true;
        };
        below->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);
        scene->addChild(below);
        runScene(scene);
    }

    // The delegate is set before the overlay joins the scene, so no tap can come before it.
    // `pages` must not be empty: create() returns null then, and the next call would go through
    // that null.
    TutorialLayer* show(const std::vector<std::string>& pages) {
        TutorialLayer* tutorial = TutorialLayer::create(pages);
        tutorial->setTutorialDelegate(&delegate);
        scene->addChild(tutorial, TutorialLayer::kZOrder);
        return tutorial;
    }

    // Each tap lands on the same point. When one reaches the lower layer after the overlay is
    // gone, it shows that the overlay had held back the earlier ones.
    void tap() {
        tapAt({320, 568});
        frame();
    }

    engine::Scene* scene = nullptr;
    CountingDelegate delegate;
    int touchesBelow = 0;
};

TEST_F(TutorialLayerTest, ThreePagesTellTheDelegateOnTheThirdTapAndSwallowTouches) {
    TutorialLayer* tutorial = show({"first", "second", "third"});
    EXPECT_EQ(tutorial->getTag(), 78678);
    ASSERT_NE(tutorial->getTextLabel(), nullptr);
    EXPECT_EQ(tutorial->getTextLabel()->getString(), "first");

    tap();
    EXPECT_EQ(tutorial->getTextLabel()->getString(), "second");
    tap();
    EXPECT_EQ(tutorial->getTextLabel()->getString(), "third");
    // Two taps have only turned pages, from first to third; the notice needs one more tap, so n
    // pages take n taps.
    EXPECT_EQ(delegate.finished, 0);
    tap();
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_EQ(touchesBelow, 0);
    // The overlay stays until its owner removes it.
    EXPECT_EQ(scene->getChildByTag(TutorialLayer::kTag), tutorial);

    // With the overlay removed, the same tap is counted below. This proves that the lower listener
    // worked, and that the zero above was not due to a dead listener.
    scene->removeChildByTag(TutorialLayer::kTag);
    tap();
    EXPECT_EQ(touchesBelow, 1);
}

TEST_F(TutorialLayerTest, OnePageTellsTheDelegateOnTheFirstTap) {
    show({"only"});
    tap();
    EXPECT_EQ(delegate.finished, 1);
}

TEST_F(TutorialLayerTest, TheTextIsWrappedInsideTheCard) {
    TutorialLayer* tutorial = show({"Use SuperPacks to stay in the race. Remove 2 wrong answers with 50/50 button."});
    engine::Label* text = tutorial->getTextLabel();
    ASSERT_NE(text, nullptr);
    const engine::Size card = text->getParent()->getContentSize();
    // The label's parent is the card, and lines may take up 80% of its width: a card 500 wide
    // would wrap the text at 400.
    EXPECT_FLOAT_EQ(text->getMaxLineWidth(), 0.8f * card.width);
    EXPECT_EQ(text->getTTFConfig().fontFilePath, "Lato-Bold.ttf");
    EXPECT_FLOAT_EQ(text->getFontSize(), 25);
}

// An empty list gives null instead of an overlay without text, so a caller has to check the result
// before using it.
TEST_F(TutorialLayerTest, NoPagesBuildsNothing) { EXPECT_EQ(TutorialLayer::create({}), nullptr); }

}  // namespace
