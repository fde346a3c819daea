// The stored settings as the saved turn state and the typed getters read them back: each
// line of the input becomes the stored text of one key, as a damaged or hand-edited store
// would hold it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/SavedLastStateGame.hpp"
#include "data/SavedStateKeys.hpp"
#include "engine/AutoreleasePool.hpp"
#include "engine/UserDefault.hpp"
#include "support/FuzzEngine.hpp"

namespace keys = caucora::keys;

namespace {

constexpr const char* kKeys[] = {
    keys::kSavedGameId, keys::kSavedCategoryName, keys::kSavedCategoryId, keys::kSavedUserScore,
    keys::kSavedOponentScore, keys::kSavedDelegatePerQuestion, keys::kSavedTotalDelegate, keys::kSavedStateName,
    keys::kSavedStateId, keys::kSavedStateAbbrevation, keys::kSavedUserCandidateId, keys::kSavedOponentCandidateId,
    keys::kSavedUserName, keys::kSavedOponentName, keys::kSavedGameCompletiton, keys::kSavedGameMode,
    keys::kSavedTimeMaximumForGame, keys::kSavedResultBit, keys::kSavedUserTotalScore,
    keys::kSavedOponentTotalScore, keys::kSavedUserTime, keys::kSavedOponentTime, keys::kSavedQuestion,
    keys::kSavedChoice1, keys::kSavedChoice2, keys::kSavedChoice3, keys::kSavedChoice4, keys::kSavedDefaultTime,
    keys::kSavedTime, keys::kSavedTimeWhenExit, "INGAMESCENE", "User_ID",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::prepareEngine();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const char* key : kKeys) {
        const std::size_t end = rest.find('\n');
        store->setStringForKey(key, std::string(rest.substr(0, end)));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    for (const char* key : kKeys) {
        (void)store->getBoolForKey(key);
        (void)store->getIntegerForKey(key);
        (void)store->getFloatForKey(key);
        (void)store->getDoubleForKey(key);
    }
    caucora::SavedLastStateGame* saved = caucora::SavedLastStateGame::getInstance();
    const engine::ValueMap state = saved->getLastState();
    for (const auto& [key, value] : state) (void)value.asString();
    (void)saved->getUserScore();
    (void)saved->getSavedGameCompletion();
    engine::AutoreleasePool::shared().clear();  // what the end of a frame does
    return 0;
}
