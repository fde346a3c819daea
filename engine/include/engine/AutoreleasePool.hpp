#pragma once
// The pool that holds the first reference of freshly created objects until the end of the
// frame. `Director::mainLoop` drains it last; tests may drain it by hand.

#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& shared();

    void addObject(Ref* object);
    // Releases every object added so far, once per time it was added. Objects autoreleased
    // while draining are kept for the next drain.
    void clear();

    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
