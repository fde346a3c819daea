/*
 * Each load replaces the current URL and also appends to a history, repeats included.
 */
#include "engine/WebView.hpp"

namespace engine {

WebView* WebView::create() { return createAutoreleased<WebView>(); }

void WebView::loadURL(const std::string& url) {
    url_ = url;
    loadedUrls_.push_back(url);
}

}  // namespace engine
