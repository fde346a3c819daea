#pragma once
// Login and password: built from request values (copied) and the mode (REGISTRATIONTYPE).

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"

namespace caucora {

class PasswordScene : public CMSceneParent {
public:
    static PasswordScene* create(const engine::ValueMap& values, int registrationType);
    bool init(const engine::ValueMap& values, int registrationType);

    const engine::ValueMap& getValues() const { return values_; }
    int getRegistrationType() const { return registrationType_; }

private:
    engine::ValueMap values_;
    int registrationType_ = 0;
};

}  // namespace caucora
