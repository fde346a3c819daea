#pragma once
// Login and password: built from request values (copied) and the mode (REGISTRATIONTYPE);
// shows a PasswordLayer with both when entered.

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"

namespace caucora {

// The password screen's mode.
enum REGISTRATIONTYPE : int {
    kRegistrationLogin = 2,        // log in to an existing e-mail account
    kRegistrationSetPassword = 3,  // set a password for the logged-in account
};

class PasswordLayer;

class PasswordScene : public CMSceneParent {
public:
    static PasswordScene* create(const engine::ValueMap& values, int registrationType);
    bool init(const engine::ValueMap& values, int registrationType);

    void onEnter() override;

    const engine::ValueMap& getValues() const { return values_; }
    int getRegistrationType() const { return registrationType_; }
    // The layer, once entered (null after it handed over to candidate selection).
    PasswordLayer* getLayer() const;

private:
    engine::ValueMap values_;
    int registrationType_ = 0;
    PasswordLayer* layer_ = nullptr;  // a child, once entered
};

}  // namespace caucora
