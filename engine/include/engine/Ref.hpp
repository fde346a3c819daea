#pragma once
// Intrusive reference counting for every scene-graph object and model record.
//
// An object starts with a count of 1, owned by whoever called `new`. Factories hand it to the
// autorelease pool (`autorelease()`), which drops that first reference when the pool is
// drained at the end of the frame; anything that wants to keep the object must `retain()` it
// (a parent retains its children, a `RefPtr` retains what it points to) before then.

#include <cassert>
#include <utility>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Drops one reference; the object is deleted when the count reaches zero.
    void release();
    // Hands one reference to the current autorelease pool. Returns this for chaining.
    Ref* autorelease();

    unsigned getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned referenceCount_ = 1;  // > 0 for as long as the object is alive
};

// Builds an object, runs its `init(args...)` and returns it autoreleased, or nullptr when
// init fails. This is the body of every static `create` factory.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
