#pragma once
// The platform message box (text and title). The game calls `messageBox`; tests and headless
// runs install the recording presenter, the runner prints them.

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct MessageBoxShown {
    std::string text;
    std::string title;
};

void messageBox(const std::string& text, const std::string& title);
// Replaces the presenter; an empty function restores the default (log the box).
void setMessageBoxPresenter(std::function<void(const MessageBoxShown&)> presenter);

// Records every box; install with `install()`, read `shown`.
class RecordingMessageBox {
public:
    void install();
    std::vector<MessageBoxShown> shown;
};

}  // namespace engine
