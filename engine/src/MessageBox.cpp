/*
 * Passes message boxes to a replaceable presenter, or writes them to the log while none is set.
 */
#include "engine/MessageBox.hpp"

#include "engine/Log.hpp"

namespace engine {
namespace {
std::function<void(const MessageBoxShown&)>& presenter() {
    static std::function<void(const MessageBoxShown&)> current;
    return current;
}
}  // namespace

void messageBox(const std::string& text, const std::string& title) {
    if (presenter()) presenter()({text, title});
    else log("Message box \"%s\": %s", title.c_str(), text.c_str());
}

void setMessageBoxPresenter(std::function<void(const MessageBoxShown&)> newPresenter) {
    presenter() = std::move(newPresenter);
}

void RecordingMessageBox::install() {
    // The presenter keeps a plain pointer to this object, so it must be replaced before the object
    // is destroyed.
    setMessageBoxPresenter([this](const MessageBoxShown& box) { shown.push_back(box); });
}

}  // namespace engine
