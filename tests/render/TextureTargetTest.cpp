// Drawing into a texture on the GL: a scene drawn into a draw target shows, drawn back from
// it, the right way up and in its colours; what is on screen around it is untouched.

#include "GlFixture.hpp"

#include "engine/Director.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"

using namespace engine;
using testing_support::near;

namespace {

class TextureTargetTest : public testing_support::GlFixture {};

TEST_F(TextureTargetTest, AScenePicturedInATextureIsDrawnBackUprightAndWhole) {
    const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
    // Red, with a blue top quarter and a green square at the bottom left.
    Scene* pictured = Scene::create();
    pictured->addChild(LayerColor::create(red));
    LayerColor* top = LayerColor::create(blue, 640, 284);
    top->setPosition(0, 852);
    pictured->addChild(top);
    pictured->addChild(LayerColor::create(green, 100, 100));

    RefPtr<Texture2D> target(new Texture2D());
    target->release();
    ASSERT_TRUE(target->initAsDrawTarget(PixelSize{320, 568}));
    // Drawn back over the left half of the screen, half size; a scissor in force stays put.
    Sprite* back = Sprite::createWithTexture(target.get());
    ASSERT_NE(back, nullptr);
    back->setAnchorPoint(Vec2{0, 0});
    back->setPosition(0, 284);

    Renderer& gl = renderer();
    gl.beginFrame(Size{640, 1136});
    gl.pushScissor(Rect{0, 0, 640, 1000});
    gl.beginTextureTarget(target.get());
    pictured->render(gl);
    gl.endTextureTarget();
    back->render(gl);
    gl.popScissor();
    gl.endFrame();
    renderer().finish();

    EXPECT_TRUE(near(pixel(25, 284 + 25), green, 8));  // its bottom left, at half size
    EXPECT_TRUE(near(pixel(200, 500), red, 8));
    EXPECT_TRUE(near(pixel(160, 284 + 500), blue, 8));  // its top quarter, at the top
    EXPECT_TRUE(near(pixel(400, 500), Color4B{0, 0, 0, 255}));  // beside it, the screen as it was
    EXPECT_TRUE(near(pixel(75, 284 + 25), red, 8));
}

}  // namespace
