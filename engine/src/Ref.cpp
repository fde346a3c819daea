/*
 * Intrusive reference counting: the object deletes itself when its count reaches zero.
 */
#include "engine/Ref.hpp"

#include "engine/AutoreleasePool.hpp"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(referenceCount_ > 0 && "retain on a dead object");
    ++referenceCount_;
}

void Ref::release() {
    assert(referenceCount_ > 0 && "release on a dead object");
    // With a count of 1 this frees the object, so nothing after it may touch members.
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::shared().addObject(this);
    return this;
}

}  // namespace engine
