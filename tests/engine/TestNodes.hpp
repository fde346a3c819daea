#pragma once
// Small nodes shared by the engine tests: one that writes its lifecycle hooks into a journal,
// and one that reports its destruction.

#include <string>
#include <vector>

#include "engine/Node.hpp"
#include "engine/Scene.hpp"

namespace engine_tests {

using Journal = std::vector<std::string>;

// Writes "<name>.enter", ".entered", ".exitStart", ".exit", ".cleanup" into a journal.
template <typename Base>
class Journaling : public Base {
public:
    static Journaling* create(const std::string& name, Journal* journal) {
        auto* node = engine::createAutoreleased<Journaling>();
        node->label_ = name;
        node->journal_ = journal;
        return node;
    }
    void onEnter() override {
        Base::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Base::onEnterTransitionDidFinish();
        note("entered");
    }
    void onExitTransitionDidStart() override {
        Base::onExitTransitionDidStart();
        note("exitStart");
    }
    void onExit() override {
        Base::onExit();
        note("exit");
    }
    void cleanup() override {
        Base::cleanup();
        note("cleanup");
    }

private:
    void note(const char* what) { journal_->push_back(label_ + "." + what); }
    std::string label_;
    Journal* journal_ = nullptr;
};

using JournalingScene = Journaling<engine::Scene>;
using JournalingNode = Journaling<engine::Node>;

// Sets a flag when destroyed.
class MortalNode : public engine::Node {
public:
    static MortalNode* create(bool* destroyed) {
        auto* node = engine::createAutoreleased<MortalNode>();
        node->destroyed_ = destroyed;
        return node;
    }
    ~MortalNode() override {
        if (destroyed_) *destroyed_ = true;
    }

private:
    bool* destroyed_ = nullptr;
};

}  // namespace engine_tests
