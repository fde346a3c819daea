#pragma once
// A web page shown in a rectangle of the screen: the node's position, content size and
// visibility place it. The headless build loads nothing; it records what was asked (the
// page, every page loaded, whether the page scales to fit) for tests, and the window's
// renderer shows the page from the same record.

#include <string>
#include <vector>

#include "engine/Node.hpp"

namespace engine {

class WebView : public Node {
public:
    static WebView* create();

    void loadURL(const std::string& url);
    // The page asked for last; empty before the first load.
    const std::string& getURL() const { return url_; }
    // Every page asked for, oldest first.
    const std::vector<std::string>& getLoadedURLs() const { return loadedUrls_; }

    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
    bool getScalesPageToFit() const { return scalesPageToFit_; }

    // Public so that the factory can build it; use `create`.
    WebView() = default;

private:
    std::string url_;
    std::vector<std::string> loadedUrls_;
    bool scalesPageToFit_ = false;
};

}  // namespace engine
