/*
 * Defines two record classes with identical members by expanding one macro twice, then undefines
 * the macro so that it does not leak into including files. Each record carries its text and a
 * DropType, both given to create() and changeable later through the setters.
 */
#pragma once
// The choices of the profile form's two drop-down lists: one record per choice, holding its
// name and the list it belongs to.

#include <string>

#include "engine/Ref.hpp"

namespace caucora {

// Which drop-down a choice belongs to.
enum DropType : int {
    // Numbering starts at 1, so a zero matches neither list.
    kDropTypeAffilation = 1,
    kDropTypeGender = 2,
};

// The class name is a parameter because create() must return and build the concrete type; the
// results are unrelated classes, and a pointer to one does not convert to the other. The list is
// not derived from the class: GenderData::create("Male", kDropTypeGender) reports gender only
// because the caller passed it, and a record that is default-constructed reports
// kDropTypeAffilation until init() or setm_DropType() runs. When editing, keep the backslash on
// every line but the last, and use no line comments inside, since the joined lines would become
// part of them.
#define CAUCORA_DROP_CHOICE(ClassName)                                                              \
    class ClassName : public engine::Ref {                                                          \
    public:                                                                                         \
        static ClassName* create(std::string name, DropType type) {                                 \
            return engine::createAutoreleased<ClassName>(std::move(name), type);                    \
        }                                                                                           \
        bool init(std::string name, DropType type) {                                                \
            name_ = std::move(name);                                                                \
            dropType_ = type;                                                                       \
            return true;                                                                            \
        }                                                                                           \
        ~ClassName() override = default;                                                            \
        virtual std::string getName() const { return name_; }                                       \
        virtual void setName(std::string name) { name_ = std::move(name); }                         \
        virtual DropType getm_DropType() const { return dropType_; }                                \
        virtual void setm_DropType(DropType type) { dropType_ = type; }                             \
        ClassName() = default;                                                                      \
                                                                                                    \
    private:                                                                                        \
        std::string name_;                                                                          \
        DropType dropType_ = kDropTypeAffilation;                                                   \
    };

// A party affiliation: "Democrat", "Republican", "Independent", "Other".
CAUCORA_DROP_CHOICE(AffilationData)
// A gender: "Male", "Female".
CAUCORA_DROP_CHOICE(GenderData)
#undef CAUCORA_DROP_CHOICE

}  // namespace caucora
