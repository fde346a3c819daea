// The HUD's bars and the SuperPack attention effects.

#include <gtest/gtest.h>

#include "app/StoredKeys.hpp"
#include "engine/Random.hpp"
#include "game/GameScreenFixture.hpp"

namespace game_test {
namespace {

namespace keys = caucora::keys;

class HudTest : public GameScreenFixture {};

TEST_F(HudTest, BarsSitAtTheEdgesAndTheButtonsInEighths) {
    start(fullPrimary());
    const engine::Size top = hud->getTopBar()->getContentSize();
    EXPECT_FLOAT_EQ(top.width, 640);
    EXPECT_NEAR(top.height, 0.085f * 1136, 0.01f);
    EXPECT_EQ(hud->getTopBar()->getColor(), CMHudGameLayer::kBarRed);
    // The bar's position is its lower edge, so adding the height must reach the top of the 1136
    // high screen.
    EXPECT_NEAR(hud->getTopBar()->getPositionY() + top.height, 1136, 0.01f);

    const engine::Node* bar = hud->getPowerBar();
    EXPECT_EQ(bar->getTag(), 7004);
    const float barHeight = bar->getContentSize().height;
    EXPECT_NEAR(bar->convertToWorldSpace({0, 0}).y, 0, 0.01f);
    // The cash bar is 0.04 of the screen high, about 45.4; taking that from its top gives its
    // lower edge.
    EXPECT_NEAR(hud->cashBarTop() - 0.04f * 1136, barHeight, 0.01f) << "the cash bar rests on the SuperPack bar";

    const caucora::PowerUps ids[] = {caucora::kPowerDeleteTwo, caucora::kPowerMoreTime, caucora::kPowerDoubleCheck,
                                     caucora::kPowerSkip};
    // Button centres lie at 1/8, 3/8, 5/8 and 7/8 of the bar, in the order of ids, and each button
    // is 0.24 * 640 = 153.6 wide.
    for (int i = 0; i < 4; ++i) {
        const engine::Node* item = hud->getPowerItem(ids[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getTag(), ids[i]);
        EXPECT_NEAR(item->getPositionX(), (2 * i + 1) / 8.0f * bar->getContentSize().width, 0.01f);
        EXPECT_NEAR(item->getContentSize().width, 0.24f * 640, 0.01f);
    }
    EXPECT_EQ(hud->getClockLabel()->getTag(), 7003);
    EXPECT_EQ(hud->getClockLabel()->getParent()->getOpacity(), 0) << "the clock picture is invisible";
}

TEST_F(HudTest, RandomEffectOnlyOnOwnedSuperPacks) {
    // Only the skip pack is owned: whatever is drawn, no other button lights up.
    caucora::Utility::checkAndSavePowers(keys::kSkipAnswer, 1);
    start(fullPrimary());
    bool skipLit = false;
    // Fixed seeds make the draws repeatable, and the reset keeps an earlier effect from counting
    // for a later draw. A draw may light nothing, so the skip button has to light up in at least
    // one of the 20.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        engine::seedSharedRandom(seed);
        hud->resetAllEffectsOnPower();
        hud->playEffectRandomOnPower();
        EXPECT_FALSE(hud->isEffectPlaying(caucora::kPowerDeleteTwo));
        EXPECT_FALSE(hud->isEffectPlaying(caucora::kPowerMoreTime));
        EXPECT_FALSE(hud->isEffectPlaying(caucora::kPowerDoubleCheck));
        skipLit = skipLit || hud->isEffectPlaying(caucora::kPowerSkip);
    }
    EXPECT_TRUE(skipLit);
}

TEST_F(HudTest, EffectsPulseAndStopCleanly) {
    start(fullPrimary());
    hud->playOrStopEffectOnPower(caucora::kPowerSkip, true);
    // The same image node is checked before and after, so stopping has to restore its colour in
    // place.
    auto* look = dynamic_cast<engine::LayerColor*>(hud->getPowerItem(caucora::kPowerSkip)->getNormalImage());
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->getColor(), CMHudGameLayer::kPowerHighlighted);
    // Stops the effect in the middle of its pulse, where the colour may be between the two.
    advance(0.5f);
    hud->playOrStopEffectOnPower(caucora::kPowerSkip, false);
    EXPECT_EQ(look->getColor(), CMHudGameLayer::kPowerNormal);

    hud->playOrStopEffectOnCounter(true);
    advance(0.3f);
    // Blinking may be stopped while the clock is hidden; the label must end up visible all the
    // same.
    hud->playOrStopEffectOnCounter(false);
    EXPECT_FALSE(hud->isCounterBlinking());
    EXPECT_TRUE(hud->getClockLabel()->isVisible());
}

}  // namespace
}  // namespace game_test
