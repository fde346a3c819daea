// The includes of the code base run in one direction:
//   engine  ←  app  ←  net, data  ←  the screens (game, lobby, account, menus, widgets)
// The engine includes nothing of the game; app includes the engine and itself; net and data
// include each other and everything below them; the screens may include anything in src/.
// No product file includes a test double (testing/) or the host and runner programs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Layers from the bottom; a file may include its own layer and those below.
enum class Layer { Engine, App, NetAndData, Screens, Outside };

Layer layerOfFolder(const std::string& folder) {
    if (folder == "engine") return Layer::Engine;
    if (folder == "app") return Layer::App;
    if (folder == "net" || folder == "data") return Layer::NetAndData;
    if (folder == "game" || folder == "lobby" || folder == "account" || folder == "menus" || folder == "widgets") {
        return Layer::Screens;
    }
    return Layer::Outside;
}

std::string firstSegment(const std::string& path) { return path.substr(0, path.find('/')); }

// `file` is relative to the repository ("src/net/SharedNode.cpp", "engine/src/Node.cpp");
// `included` is the text between the quotes. Returns why the include breaks the layers.
std::optional<std::string> layerViolation(const std::string& file, const std::string& included) {
    const bool inEngine = file.rfind("engine/", 0) == 0;
    const Layer from = inEngine ? Layer::Engine : layerOfFolder(firstSegment(file.substr(file.find('/') + 1)));
    // A header beside the file (the engine's private headers): same folder, same layer.
    if (included.find('/') == std::string::npos) return std::nullopt;
    const Layer to = layerOfFolder(firstSegment(included));
    if (to == Layer::Outside) return file + " includes \"" + included + "\", which is no part of the product's layers";
    if (to > from) return file + " includes \"" + included + "\" from a layer above its own";
    return std::nullopt;
}

struct Include {
    std::string file;
    std::string included;
};

std::vector<Include> quotedIncludesUnder(const fs::path& root, const std::string& folder) {
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".hpp" && extension != ".cpp" && extension != ".h")) continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch match;
            if (std::regex_search(line, match, includeLine)) {
                found.push_back({fs::relative(entry.path(), root).generic_string(), match[1].str()});
            }
        }
    }
    return found;
}

TEST(LayerTest, TheCheckRefusesEveryUpwardInclude) {
    struct Case {
        const char* file;
        const char* included;
        bool allowed;
    };
    const Case cases[] = {
        // Down or sideways: allowed.
        {"src/app/Utility.cpp", "engine/Director.hpp", true},
        {"src/net/ServerListener.cpp", "app/Config.hpp", true},
        {"src/net/ServerListener.cpp", "data/CMCandidates.hpp", true},
        {"src/data/QuestionDownload.cpp", "net/ServerListener.hpp", true},
        {"src/lobby/MenuScene.cpp", "account/PopUpLayer.hpp", true},
        {"src/game/CMGameLayer.cpp", "net/SharedNode.hpp", true},
        {"engine/src/Sprite.cpp", "SpriteSheetReader.hpp", true},
        // Up: the includes this check was written against.
        {"src/net/SharedNode.cpp", "account/PopUpLayer.hpp", false},
        {"src/net/SharedNode.cpp", "lobby/CMChallengeScene.hpp", false},
        {"src/net/PictureDownload.cpp", "lobby/MenuScene.hpp", false},
        {"src/net/ServerListener.cpp", "lobby/CMCandidates.hpp", false},
        {"src/app/CMSceneParent.cpp", "account/PopUpLayer.hpp", false},
        {"src/app/GameApplication.cpp", "account/SplashScene.hpp", false},
        {"src/app/GameApplication.cpp", "net/ServerListener.hpp", false},
        {"src/data/CMSql.cpp", "widgets/CustomeMenu.hpp", false},
        {"engine/src/Node.cpp", "app/Utility.hpp", false},
        {"engine/include/engine/Label.hpp", "game/GameMode.hpp", false},
        // Outside the product.
        {"src/net/ServerListener.cpp", "testing/FakeHttpTransport.hpp", false},
        {"engine/src/HttpClient.cpp", "testing/FakeHttpTransport.hpp", false},
        {"src/app/NativeBridge.cpp", "host/TestHost.hpp", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!layerViolation(c.file, c.included).has_value(), c.allowed) << c.file << " → " << c.included;
    }
}

TEST(LayerTest, EveryIncludeOfTheProductRunsDownwards) {
    const fs::path root(CAUCORA_SOURCE_DIR);
    std::size_t checked = 0;
    for (const char* folder : {"engine", "src"}) {
        for (const Include& include : quotedIncludesUnder(root, folder)) {
            ++checked;
            if (auto violation = layerViolation(include.file, include.included)) ADD_FAILURE() << *violation;
        }
    }
    EXPECT_GT(checked, 0u) << "no source found under " << root;
}

}  // namespace
