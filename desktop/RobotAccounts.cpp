// The robot on the account screens: sign-up choice, registration by e-mail, candidate
// selection.

#include <iterator>

#include "NodeSearch.hpp"
#include "Robot.hpp"
#include "Touching.hpp"
#include "account/RegisterWithUsLayer.hpp"
#include "account/SignUpLayer.hpp"
#include "engine/EditBox.hpp"
#include "engine/MenuItem.hpp"
#include "engine/Scene.hpp"
#include "data/CMCandidates.hpp"
#include "lobby/CandidateSelectionLayer.hpp"
#include "net/ServerListener.hpp"

namespace caucora::desktop {
namespace {
// Tags the screens fix.
constexpr int kEmailButtonTag = SignUpLayer::kEmailButtonTag;                 // "sign up with e-mail"
constexpr int kEmailBoxTag = RegisterWithUsLayer::kEmailBoxTag;               // the address box
constexpr int kCandidatePanelTag = CandidateSelectionLayer::kPanelTag;        // the grid's panel
constexpr int kSelectButtonTag = CandidateSelectionLayer::kSelectTag;         // "Select Candidate"
}  // namespace

void Robot::onSignUp(engine::Scene* scene) {
    if (!tapNode(findItem(scene, kEmailButtonTag))) return;
    say("robot: sign up with e-mail");
    acted();
}

void Robot::onRegistration(engine::Scene* scene) {
    // After the address check the candidate selection layer takes the registration's place.
    if (onCandidateSelection(scene)) return;
    auto* box = dynamic_cast<engine::EditBox*>(findByTag(scene, kEmailBoxTag));
    if (typedEmail_) {
        // The address box leaves when the server has answered; candidate selection should
        // have taken its place.
        if (!box && now_ - lastProgressAt_ > 2.0)
            fail("after the address check the registration screen shows no candidate selection (no select button, "
                 "tag 6006)");
        return;
    }
    if (!box) return;
    if (!typeInto(box, options_.email)) return;
    typedEmail_ = true;
    say("robot: typed e-mail " + options_.email);
    acted();
}

bool Robot::onCandidateSelection(engine::Scene* scene) {
    engine::MenuItem* select = findItem(scene, kSelectButtonTag);
    if (!select) return false;
    if (visit_.step == 0) {
        // Pick one of the running candidates at random; its picture is tagged with its id.
        const auto& candidates = ServerListener::getInstance()->allCandidates;
        if (!candidates.empty()) {
            auto entry = candidates.begin();
            std::advance(entry, static_cast<long>(random_() % candidates.size()));
            const CMCandidates* candidate = entry->second.get();
            if (tapNode(findItem(findByTag(scene, kCandidatePanelTag), candidate->getCID())))
                say("robot: picked candidate " + candidate->getText());
        }
        visit_.step = 1;
        acted();
        return true;
    }
    if (visit_.step == 1 && tapNode(select)) {
        say("robot: candidate selected");
        visit_.step = 2;
        acted();
    }
    return true;
}

}  // namespace caucora::desktop
