#pragma once
// The sign-up choice (e-mail or Facebook): shows the SignUpLayer when entered.

#include "app/CMSceneParent.hpp"

namespace caucora {

class SignUpLayer;

class SignUpScene : public CMSceneParent {
public:
    static SignUpScene* create();
    bool init() override;

    void onEnter() override;
    // The layer, once the scene has been entered (null after the layer handed over).
    SignUpLayer* getLayer() const;

private:
    SignUpLayer* layer_ = nullptr;  // a child, once entered
};

}  // namespace caucora
