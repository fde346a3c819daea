#pragma once
// The fixture of the account screens' tests: the server fixture with the repository's assets
// on the search paths and every sprite sheet the splash loads, plus helpers to find what the
// screens show and to type into their boxes.

#include <string>
#include <vector>

#include "engine/Geometry.hpp"
#include "support/ServerFixture.hpp"

namespace engine {
class EditBox;
class Label;
class Node;
class Scene;
}  // namespace engine

namespace testing_support {

class AccountFixture : public ServerFixture {
protected:
    void SetUp() override;

    engine::Scene* runningScene() const;
    engine::Scene* nextScene() const;
    // The scene being shown or about to be shown: the pending one if there is one.
    engine::Scene* shownScene() const;

    // Begins editing, types `text` key by key and, when asked, ends editing.
    static void typeInto(engine::EditBox* box, const std::string& text, bool endEditing = true);

    // Every label under `root` whose text is `text`.
    static std::vector<engine::Label*> labelsWithText(engine::Node* root, const std::string& text);
    // Every text shown by labels under `root`, in drawing order.
    static std::vector<std::string> allTexts(engine::Node* root);
    // The first node of type T under `root` (depth first), or nullptr.
    template <typename T>
    static T* findFirst(engine::Node* root);

    // Stores a picture file under the writable directory, as a finished download leaves it.
    void storePicture(const std::string& name) const;
    // Logs a player in on the device, as a finished login leaves the stored settings.
    static void storeLoggedInPlayer(bool withFacebook = false);
};

}  // namespace testing_support

#include "engine/Node.hpp"

namespace testing_support {

template <typename T>
T* AccountFixture::findFirst(engine::Node* root) {
    if (!root) return nullptr;
    if (auto* found = dynamic_cast<T*>(root)) return found;
    for (engine::Node* child : root->getChildren()) {
        if (T* found = findFirst<T>(child)) return found;
    }
    return nullptr;
}

}  // namespace testing_support
