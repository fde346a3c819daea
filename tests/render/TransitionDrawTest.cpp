// The roto-zoom on the GL: the outgoing scene shrinks about the screen's centre while it
// turns, then the incoming one grows back; what lies outside the shrunken scene is black.

#include "GlFixture.hpp"

#include "engine/Director.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "engine/TransitionScene.hpp"

using namespace engine;
using testing_support::near;

namespace {

class TransitionDrawTest : public testing_support::GlFixture {};

Scene* filled(Color4B color) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(color));
    return scene;
}

TEST_F(TransitionDrawTest, TheOutSceneShrinksToTheCentreThenTheInSceneGrowsBack) {
    const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
    drawScene(filled(red));
    Director::getInstance()->replaceScene(TransitionRotoZoom::create(1.0f, filled(green)));
    frame();
    // A quarter in, the out-scene is at half size about the centre (320 × 568 turning): red
    // within 160 of the centre whatever its angle, black beyond its half diagonal of 326.
    advance(0.25f - kFrame);
    renderer().finish();
    EXPECT_TRUE(near(pixel(320, 568), red, 8));
    EXPECT_TRUE(near(pixel(320 - 150, 568 + 40), red, 8));
    EXPECT_TRUE(near(pixel(60, 100), black, 8));
    EXPECT_TRUE(near(pixel(600, 1100), black, 8));
    // Three quarters in, the in-scene is at half size, upright again.
    advance(0.5f);
    renderer().finish();
    EXPECT_TRUE(near(pixel(320, 568), green, 8));
    EXPECT_TRUE(near(pixel(60, 100), black, 8));
    advance(0.5f);
    renderer().finish();
    EXPECT_TRUE(near(pixel(60, 100), green));
}

}  // namespace
