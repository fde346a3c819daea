#pragma once
// Registration with an e-mail address: shows the RegisterWithUsLayer when entered.

#include "app/CMSceneParent.hpp"

namespace caucora {

class RegisterWithUsLayer;

class RegisterWithUsScene : public CMSceneParent {
public:
    static RegisterWithUsScene* create();
    bool init() override;

    void onEnter() override;
    // The layer, once the scene has been entered (null after the layer handed over).
    RegisterWithUsLayer* getLayer() const;

private:
    RegisterWithUsLayer* layer_ = nullptr;  // a child, once entered
};

}  // namespace caucora
