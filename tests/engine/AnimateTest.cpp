/*
 * Checks frame animations on a real sprite by reading which frame name it shows at chosen moments.
 * The fixture loads a sheet and puts a sprite with its own frame on the running scene; heroes
 * builds a three-frame animation and shownAt plays time forward and records the names. The tests
 * cover timing, loops, unequal delays, reverse, restoring the first frame, removed sheets and
 * targets that are not sprites.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaFixture.hpp"
#include "engine/Animate.hpp"
#include "engine/Animation.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

using namespace engine;

namespace {

class AnimateTest : public media_testing::MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        // Must come before the sprite, whose frame is looked up by name in the cache. The assert
        // ends the set-up if the sheet cannot be loaded.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
        sprite_ = Sprite::createWithSpriteFrameName("trimmed.png");
        auto* scene = Scene::create();
        scene->addChild(sprite_.get());
        runScene(scene);
    }

    // hero1, hero2, hero3 at `delay` seconds per unit.
    static Animation* heroes(float delay, unsigned loops = 1) {
        // Each frame weighs one unit, so one loop lasts 3 × delay.
        std::vector<SpriteFrame*> frames;
        for (int i = 1; i <= 3; ++i) {
            frames.push_back(SpriteFrameCache::getInstance()->getSpriteFrameByName("hero" + std::to_string(i) + ".png"));
        }
        return Animation::createWithSpriteFrames(frames, delay, loops);
    }

    // The frame name shown after each of the given moments (seconds since the start).
    std::vector<std::string> shownAt(const std::vector<float>& moments) {
        std::vector<std::string> shown;
        float now = 0;
        for (float moment : moments) {
            // Only the difference is played, so the moments must rise, and the call has to follow
            // runAction directly for them to count from the start.
            advance(moment - now);
            now = moment;
            shown.push_back(sprite_->getResourceName());
        }
        return shown;
    }

    // Owned here as well as by the scene, so tests can read it at any time.
    RefPtr<Sprite> sprite_;
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndKeepsTheLastOne) {
    Animate* animate = Animate::create(heroes(0.1f));
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
    sprite_->runAction(animate);
    EXPECT_EQ(sprite_->getResourceName(), "trimmed.png");  // nothing changes before the first step
    // The moments lie in the middle of each 0.1 s slot, away from the changes, so float error in
    // the frame times cannot alter the result. The last one lies past the 0.3 s end.
    EXPECT_EQ(shownAt({0.05f, 0.15f, 0.25f, 0.5f}),
              (std::vector<std::string>{"hero1.png", "hero2.png", "hero3.png", "hero3.png"}));
    EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
    // The size follows the frame shown: the hero frames are 16 by 16, while the starting frame is
    // 14 by 20.
    EXPECT_EQ(sprite_->getContentSize(), (Size{16, 16}));
}

TEST_F(AnimateTest, LoopsAndRestoresTheOriginalFrame) {
    Animation* animation = heroes(0.1f, 2);
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation);
    // Two loops of 0.3 s. The moment 0.35 is therefore 0.05 s into the second loop and shows hero1
    // again.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    sprite_->runAction(animate);
    EXPECT_EQ(shownAt({0.25f, 0.35f, 0.45f, 0.55f, 0.7f}),
              (std::vector<std::string>{"hero3.png", "hero1.png", "hero2.png", "hero3.png", "trimmed.png"}));
    EXPECT_EQ(sprite_->getContentSize(), (Size{14, 20}));
}

TEST_F(AnimateTest, WeighsFramesByTheirDelayUnits) {
    Animation* animation = Animation::create();
    auto* cache = SpriteFrameCache::getInstance();
    animation->addSpriteFrame(cache->getSpriteFrameByName("hero1.png"), 1);
    animation->addSpriteFrame(cache->getSpriteFrameByName("hero2.png"), 3);
    animation->addSpriteFrame(cache->getSpriteFrameByName("absent.png"));  // a missing frame is skipped
    animation->addSpriteFrame(cache->getSpriteFrameByName("hero3.png"), 1);
    animation->setDelayPerUnit(0.1f);
    // 1 + 3 + 1 units: the missing frame adds none. At 0.1 s per unit hero2 stays from 0.1 to 0.4
    // s, so both 0.15 and 0.35 show it.
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 5.0f);
    sprite_->runAction(Animate::create(animation));
    EXPECT_EQ(shownAt({0.05f, 0.15f, 0.35f, 0.45f}),
              (std::vector<std::string>{"hero1.png", "hero2.png", "hero2.png", "hero3.png"}));
}

TEST_F(AnimateTest, StoppingEarlyRestoresAndAReverseRunsBackwards) {
    Animation* animation = heroes(0.1f);
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation);
    sprite_->runAction(animate);
    advance(0.15f);
    EXPECT_EQ(sprite_->getResourceName(), "hero2.png");
    // Restoring must also work when the action is cut off at its second frame, not only when it
    // runs out.
    sprite_->stopAction(animate);
    EXPECT_EQ(sprite_->getResourceName(), "trimmed.png");

    // Built from a fresh animation without the restore flag, so the last name read is that of a
    // hero frame.
    Animate* backwards = Animate::create(heroes(0.1f))->reverse();
    ASSERT_NE(backwards, nullptr);
    sprite_->runAction(backwards);
    EXPECT_EQ(shownAt({0.05f, 0.15f, 0.25f}), (std::vector<std::string>{"hero3.png", "hero2.png", "hero1.png"}));
}

TEST_F(AnimateTest, OutlivesItsSheetAndToleratesWrongTargetsAndEmptyAnimations) {
    Animate* animate = Animate::create(heroes(0.1f));
    RefPtr<Animate> misplaced = Animate::create(heroes(0.1f));  // kept past the next frames
    // From here on the cache no longer knows the frames, so the animation has to keep them alive
    // itself.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("sheet.plist");
    sprite_->runAction(animate);
    EXPECT_EQ(shownAt({0.15f}), (std::vector<std::string>{"hero2.png"}));

    auto* notASprite = Node::create();
    sprite_->getParent()->addChild(notASprite);
    // On a node that is no sprite the action must end by itself and leave a log line. The 0.5 s
    // below exceeds its 0.3 s duration.
    notASprite->runAction(misplaced.get());
    advance(0.5f);
    EXPECT_EQ(notASprite->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(logContains("not a sprite"));

    // With no frames there is nothing to play, so create returns null, as it does for a null
    // animation.
    EXPECT_EQ(Animate::create(Animation::create()), nullptr);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

}  // namespace
