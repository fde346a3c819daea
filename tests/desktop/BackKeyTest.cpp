/*
 * Checks what the back key does to the pop-ups on the running scene. pressBackKey returns whether
 * it acted: it is false on a bare scene or over a waiting pop-up, and true when it closes a voting
 * offer.
 */
#include "BackKey.hpp"

#include <gtest/gtest.h>

#include "account/PopUpLayer.hpp"
#include "app/CMSceneParent.hpp"
#include "app/Utility.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Scene.hpp"
#include "support/ServerFixture.hpp"

namespace {

using namespace caucora;

class BackKeyTest : public testing_support::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
        Utility::setResources();
        scene_ = CMSceneParent::create();
        runScene(scene_);
    }
    PopUpLayer* show(PType kind) {
        PopUpLayer* popUp = PopUpLayer::create(kind);
        scene_->addChild(popUp, 100);
        frame();
        return popUp;
    }
    engine::Scene* scene_ = nullptr;
};

TEST_F(BackKeyTest, BackClosesAnOfferButNeverSkipsAWait) {
    EXPECT_FALSE(caucora::desktop::pressBackKey());  // nothing to go back from

    show(kPopUpWaiting);
    EXPECT_FALSE(caucora::desktop::pressBackKey());
    EXPECT_EQ(scene_->getChildrenCount(), 2u);  // the shared node and the wait

    // The wait is still on the scene, so the key has to act on the offer shown after it.
    PopUpLayer* offer = show(kPopUpVoting);
    // This reference keeps the offer alive once the scene lets go of it, so its parent can still
    // be asked for below.
    engine::RefPtr<PopUpLayer> held(offer);
    EXPECT_TRUE(caucora::desktop::pressBackKey());
    frame();
    EXPECT_EQ(offer->getParent(), nullptr) << "the voting offer is answered \"undecided\" and closes";
    EXPECT_TRUE(Utility::getVotingPopUpShowInFuture());
}

}  // namespace
