#pragma once
// The title of a section of the games list ("Your Turn", "Their Turn", "Games Completed").

#include <string>

#include "engine/Ref.hpp"

namespace caucora {

class CMSectionObject : public engine::Ref {
public:
    static CMSectionObject* create() { return engine::createAutoreleased<CMSectionObject>(); }
    bool init() { return true; }

    virtual std::string getValue() const { return value_; }
    virtual void setValue(std::string value) { value_ = std::move(value); }

    CMSectionObject() = default;
    ~CMSectionObject() override = default;

private:
    std::string value_;
};

}  // namespace caucora
