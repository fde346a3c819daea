// The game in its real window on a virtual display: a new player signs up with the mouse and
// the keyboard, every event pushed into SDL's queue as a window system would deliver it, and
// what the window shows is read back.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "EndToEndFixture.hpp"
#include "NodeSearch.hpp"
#include "WindowFrontend.hpp"
#include "account/SignUpScene.hpp"
#include "engine/Application.hpp"
#include "engine/Director.hpp"
#include "engine/EditBox.hpp"
#include "engine/GLView.hpp"
#include "engine/Image.hpp"
#include "engine/MenuItem.hpp"
#include "engine/Scene.hpp"
#include "gl/GlRenderer.hpp"
#include "data/CMCandidates.hpp"
#include "lobby/MenuScene.hpp"
#include "net/ServerListener.hpp"
#include "sdl/SdlWindow.hpp"
#include "sdl/WindowGeometry.hpp"

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

// An X server of its own on the first free display number, for the life of the test.
class VirtualDisplay {
public:
    bool start(std::string& error) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = "no pipe";
            return false;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execl(kXvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1400x24", "-nolisten", "tcp",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes the display number it took once it accepts clients.
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (pid_ < 0 || number.empty()) {
            error = "Xvfb did not start";
            return false;
        }
        display_ = ":" + number;
        return true;
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

class WindowedSignUpTest : public e2e::EndToEndFixture {
protected:
    void SetUp() override {
        if (::access(kXvfb, X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed (scripts/setup-deps installs it)";
        std::string error;
        ASSERT_TRUE(display_.start(error)) << error;
        ::setenv("DISPLAY", display_.display().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        // Video stays up after the window closes: shutting it down unloads Mesa's driver,
        // whose own allocations the leak checker could then no longer attribute.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        EndToEndFixture::SetUp();
        frontend_ = caucora::desktop::WindowFrontend::open(engine::Size{640, 1136}, true, error);
        ASSERT_NE(frontend_, nullptr) << error;
    }
    void TearDown() override {
        frontend_.reset();
        EndToEndFixture::TearDown();
        ::unsetenv("SDL_VIDEODRIVER");
    }

    // One frame as the runner runs it with a window.
    void windowFrame() {
        ASSERT_TRUE(frontend_->pumpEvents(*engine::Application::getInstance()));
        frame();
        frontend_->present();
    }
    template <typename Done>
    bool windowFramesUntil(Done done, int limit = 60 * 60) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            windowFrame();
        }
        return done();
    }

    // Where a design point lies in the window.
    engine::Vec2 windowPoint(engine::Vec2 design) const {
        const engine::Size designSize = engine::Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
        const engine::Rect box = platform::letterbox(frontend_->window().frame(), frontend_->window().windowSize());
        return {box.origin.x + design.x / designSize.width * box.size.width,
                box.origin.y + (1 - design.y / designSize.height) * box.size.height};
    }
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // A click at the centre of a node, as the mouse gives it.
    void click(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size size = node->getContentSize();
        const engine::Vec2 at = windowPoint(node->convertToWorldSpace({size.width / 2, size.height / 2}));
        const Uint32 window = SDL_GetWindowID(frontend_->window().sdlWindow());
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.windowID = window;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = static_cast<Sint32>(at.x);
            event.button.y = static_cast<Sint32>(at.y);
            push(event);
            windowFrame();
        }
    }
    void type(const std::string& text) {
        for (char c : text) {
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            event.text.windowID = SDL_GetWindowID(frontend_->window().sdlWindow());
            event.text.text[0] = c;
            push(event);
        }
        windowFrame();
    }
    void pressKey(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = SDL_GetWindowID(frontend_->window().sdlWindow());
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        push(event);
        windowFrame();
    }
    static engine::Scene* scene() { return engine::Director::getInstance()->getRunningScene(); }

    VirtualDisplay display_;
    std::unique_ptr<caucora::desktop::WindowFrontend> frontend_;
};

TEST_F(WindowedSignUpTest, ANewPlayerSignsUpWithTheMouseAndTheKeyboard) {
    using caucora::desktop::findByTag;
    using caucora::desktop::findItem;
    startClientUntilSignUp();
    windowFrame();

    click(findItem(scene(), 3));  // "sign up with e-mail"
    ASSERT_TRUE(windowFramesUntil([] { return findByTag(scene(), 1002) != nullptr; })) << "no registration screen";
    auto* box = dynamic_cast<engine::EditBox*>(findByTag(scene(), 1002));
    click(box);
    ASSERT_TRUE(box->isEditing()) << "a click on the address box did not start typing";
    const std::string email = "window.player@caucora.test";
    type(email);
    pressKey(SDLK_RETURN);

    // The address is checked, then the candidate grid takes the screen's place.
    ASSERT_TRUE(windowFramesUntil([] { return findItem(scene(), 6006) != nullptr; })) << "no candidate selection";
    windowFramesUntil([] { return false; }, 30);  // the grid settles
    const auto& candidates = caucora::ServerListener::getInstance()->allCandidates;
    ASSERT_FALSE(candidates.empty());
    click(findItem(findByTag(scene(), 6005), candidates.begin()->second->getCID()));
    click(findItem(scene(), 6006));

    ASSERT_TRUE(windowFramesUntil([] { return dynamic_cast<caucora::MenuScene*>(scene()) != nullptr; }))
        << "the player did not reach the games list";
    EXPECT_EQ(serverNumber("SELECT COUNT(*) FROM users WHERE email = '" + email + "'"), 1);

    // What the window shows of the games list is a picture, not an empty screen.
    windowFramesUntil([] { return false; }, 60);
    frontend_->renderer().finish();
    engine::RefPtr<engine::Image> shot = frontend_->renderer().readPixels();
    ASSERT_TRUE(shot);
    std::set<std::uint32_t> colours;
    const std::vector<unsigned char>& pixels = shot->getPixels();
    for (std::size_t i = 0; i + 3 < pixels.size() && colours.size() < 64; i += 4 * 97) {
        colours.insert(std::uint32_t(pixels[i]) << 16 | std::uint32_t(pixels[i + 1]) << 8 | pixels[i + 2]);
    }
    EXPECT_GE(colours.size(), 16u) << "the window shows (almost) one colour";
    shot->saveToFile(writableDir() + "window.png", false);
    if (const char* keep = std::getenv("CAUCORA_WINDOW_SHOT")) shot->saveToFile(keep, false);
}

}  // namespace
