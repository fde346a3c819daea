#pragma once
// The fixture of every game-core test: the engine fixture plus a fresh process state for the
// game's singletons, the test host behind the bridge, and a design resolution of 640 x 1136.

#include "testing/TestHost.hpp"
#include "support/EngineFixture.hpp"

namespace testing_support {

class GameFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    void resetProcessState() override;

    caucora::TestHost& host() { return host_; }

private:
    caucora::TestHost host_;
};

}  // namespace testing_support
