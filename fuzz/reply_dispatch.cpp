// Any reply, with any status, delivered through the request dispatcher to a screen that
// reads replies, then frames run. The first byte picks the screen, the second the status;
// the rest is the body of every request the screen has waiting (JSON requests and picture
// downloads alike), for a few rounds, so the replies that follow a first one are reached too.
//
// The engine is set up and torn down by the tests' own server fixture for every input, so
// that each run starts from a clean process state and a finding replays on its own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "account/RegisterWithUsScene.hpp"
#include "account/SignUpScene.hpp"
#include "account/SplashScene.hpp"
#include "account/UpdateDetailScene.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "game/MapScene.hpp"
#include "lobby/CMChallengeScene.hpp"
#include "lobby/CandidateSelectionScene.hpp"
#include "lobby/GameWithFriendScene.hpp"
#include "lobby/MenuScene.hpp"
#include "support/ServerFixture.hpp"

namespace {

using SceneMaker = std::function<engine::Scene*()>;

const std::vector<SceneMaker>& screens() {
    using namespace caucora;
    static const std::vector<SceneMaker> makers = {
        [] { return MenuScene::create(kMenuScreenGamesList); },
        [] { return MenuScene::create(kMenuScreenStatistics); },
        [] { return MenuScene::create(kMenuScreenSettings); },
        [] { return MenuScene::create(kMenuScreenStore); },
        [] { return CMChallengeScene::create(); },
        [] { return CandidateSelectionScene::create({}); },
        [] { return GameWithFriendScene::create({}); },
        [] { return MapScene::create(); },
        [] { return SplashScene::create(0); },
        [] { return SignUpScene::create(); },
        [] { return RegisterWithUsScene::create(); },
        [] { return UpdateDetailScene::create(); },
    };
    return makers;
}

constexpr long kStatuses[] = {200, 200, 200, 500, 404, 0, -1};

// The server fixture, driven by hand instead of by GoogleTest.
class Harness : public testing_support::ServerFixture {
public:
    void run(std::size_t screen, long status, const std::string& body) {
        SetUp();
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
        caucora::Utility::setResources();
        for (const char* sheet : {"CommomAll", "MenuScene", "homescreenindividual", "COMMON_IN_ALL_SCENE"}) {
            caucora::Utility::loadSpriteCache(sheet);
        }
        caucora::User* user = caucora::User::shared();
        user->setUserLoginStatus(true);
        user->setUserID("42");
        user->setUserCandidateID("3");
        runScene(screens()[screen]());
        for (int round = 0; round < 4; ++round) {
            const auto pending = transport().pending();
            if (pending.empty()) break;
            for (const auto* sent : pending) {
                if (status < 0) transport().fail(*sent);
                else transport().answer(*sent, status, body);
            }
            advance(0.5f);
        }
        advance(2.0f);
        TearDown();
    }

private:
    void TestBody() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t screen = data[0] % screens().size();
    const long status = kStatuses[data[1] % (sizeof kStatuses / sizeof kStatuses[0])];
    Harness harness;
    harness.run(screen, status, std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
    return 0;
}
