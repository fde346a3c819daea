/*
 * Lets a test play the remote server: requests go into a fake transport, the test picks a pending
 * one and answers or fails it, and one frame then runs so that the main loop can act on the
 * result. Queued requests are the JSON ones, found by their kind, which they carry as a decimal
 * tag; requests that are not queued are treated as picture downloads and found by a part of their
 * URL. Looking for something that is not pending fails the test and returns false, so it does not
 * go unnoticed.
 */
#include "support/ServerFixture.hpp"

#include "net/ServerListener.hpp"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "app/Config.hpp"
#include "app/NativeBridge.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/HttpClient.hpp"
#include "engine/Image.hpp"
#include "engine/Scene.hpp"
#include "account/PopUpLayer.hpp"

namespace testing_support {

void ServerFixture::SetUp() {
    GameFixture::SetUp();
    // Ends any client left from before, so that none lives on across the change to the fake
    // transport.
    engine::HttpClient::destroyInstance();
    transport_ = &engine::FakeHttpTransport::install();
    caucora::config::setServerBaseUrl(kServerUrl);
    caucora::config::setGraphHost(kGraphHost);
}

void ServerFixture::TearDown() {
    // The client goes first, while the rest of the engine is still up; the base TearDown() resets
    // that afterwards.
    engine::HttpClient::destroyInstance();
    transport_ = nullptr;
    GameFixture::TearDown();
}

// ---- JSON requests ----

const engine::FakeHttpTransport::Sent* ServerFixture::pendingJson(int kind) const {
    // Tags are compared as text, so kind 7 matches "7" and not "17".
    const std::string tag = std::to_string(kind);
    for (const auto* sent : transport_->pending()) {
        if (sent->isQueued() && sent->tag() == tag) return sent;
    }
    return nullptr;
}

bool ServerFixture::answerPending(int kind, const std::string& json, long status) {
    const auto* sent = pendingJson(kind);
    if (!sent) {
        ADD_FAILURE() << "no request of kind " << kind << " is pending";
        return false;
    }
    // `sent` points into the transport's own records and is not used again once the request is
    // answered.
    transport_->answer(*sent, status, json);
    frame();
    return true;
}

bool ServerFixture::failPending(int kind, long status, const std::string& body) {
    const auto* sent = pendingJson(kind);
    if (!sent) {
        ADD_FAILURE() << "no request of kind " << kind << " is pending";
        return false;
    }
    // Three kinds of failure: -1 calls fail(), 0 with an empty body calls failAfterSending(), and
    // anything else is an ordinary answer with that status. So 500 with "oops" reaches the client
    // as a reply, and so does 0 with a body.
    if (status == -1) {
        transport_->fail(*sent);
    } else if (status == 0 && body.empty()) {
        transport_->failAfterSending(*sent);
    } else {
        transport_->answer(*sent, status, body);
    }
    frame();
    return true;
}

std::string ServerFixture::envelope(int successCode, const std::string& successText, const std::string& extraMembers) {
    rapidjson::StringBuffer quoted;
    rapidjson::Writer<rapidjson::StringBuffer> writer(quoted);
    // The writer adds the quotes and escapes what needs it, so a text with quotes or line breaks
    // still gives valid JSON.
    writer.String(successText.c_str(), static_cast<rapidjson::SizeType>(successText.size()));
    std::string text = "{\"successCode\":" + std::to_string(successCode) + ",\"successText\":" + quoted.GetString();
    // Put in as it stands, so it must be finished JSON members without a leading comma: code 1,
    // text "ok" and the member "id":7 give {"successCode":1,"successText":"ok","id":7}.
    if (!extraMembers.empty()) text += "," + extraMembers;
    return text + "}";
}

std::vector<std::string> ServerFixture::sentBodies(int kind) const {
    const std::string tag = std::to_string(kind);
    std::vector<std::string> bodies;
    // Goes through all the transport has recorded as sent, not just what is pending, so bodies of
    // answered requests are still found.
    for (const auto& sent : transport_->sent()) {
        if (sent.isQueued() && sent.tag() == tag) bodies.push_back(sent.bodyText());
    }
    return bodies;
}

std::string ServerFixture::lastBody(int kind) const {
    const std::vector<std::string> bodies = sentBodies(kind);
    // An empty string stands both for "nothing of this kind was sent" and for a request with an
    // empty body; sentBodies() tells them apart.
    return bodies.empty() ? std::string() : bodies.back();
}

rapidjson::Document ServerFixture::lastBodyJson(int kind) const {
    rapidjson::Document document;
    const std::string body = lastBody(kind);
    // This form of Parse copies the strings into the document, so the result stays valid after
    // `body` is gone.
    document.Parse(body.c_str(), body.size());
    if (document.HasParseError() || !document.IsObject()) {
        ADD_FAILURE() << "body of kind " << kind << " is not a JSON object: " << body;
        // The failure is already noted; an empty object lets the caller look up members without
        // tripping over a value of another type.
        document.SetObject();
    }
    return document;
}

std::size_t ServerFixture::pendingCount(int kind) const {
    const std::string tag = std::to_string(kind);
    std::size_t count = 0;
    for (const auto* sent : transport_->pending()) {
        if (sent->isQueued() && sent->tag() == tag) ++count;
    }
    return count;
}

std::vector<int> ServerFixture::sentKinds() const {
    std::vector<int> kinds;
    for (const auto& sent : transport_->sent()) {
        // Relies on every queued request having a number as its tag; std::stoi throws on any other
        // text.
        if (sent.isQueued()) kinds.push_back(std::stoi(sent.tag()));
    }
    return kinds;
}

// ---- pictures ----

bool ServerFixture::answerPicture(const std::string& urlFragment, const std::string& bytes) {
    for (const auto* sent : transport_->pending()) {
        // Any part of the URL matches and the first hit is taken: "1.png" also fits "11.png", so
        // the fragment must be long enough to single out one download.
        if (!sent->isQueued() && sent->url().find(urlFragment) != std::string::npos) {
            transport_->answer(*sent, 200, bytes);
            frame();
            // The picture is decoded and saved on a worker: wait for it, as a later frame would.
            if (auto* listener = caucora::ServerListener::getInstanceIfExists()) listener->finishPictureSaves();
            return true;
        }
    }
    ADD_FAILURE() << "no picture download for " << urlFragment << " is pending";
    return false;
}

bool ServerFixture::failPicture(const std::string& urlFragment) {
    for (const auto* sent : transport_->pending()) {
        if (!sent->isQueued() && sent->url().find(urlFragment) != std::string::npos) {
            // Unlike answerPicture(), there is no save to wait for here, so one frame is enough.
            transport_->fail(*sent);
            frame();
            return true;
        }
    }
    ADD_FAILURE() << "no picture download for " << urlFragment << " is pending";
    return false;
}

std::size_t ServerFixture::pendingPictureCount() const {
    std::size_t count = 0;
    for (const auto* sent : transport_->pending()) {
        if (!sent->isQueued()) ++count;
    }
    return count;
}

std::string ServerFixture::pngBytes(int width, int height) {
    static std::map<std::pair<int, int>, std::string> made;
    // A reference into the map, so filling it further down also fills the cache: each size is
    // encoded once per process. If the encoding fails the entry stays empty and the next call
    // tries again.
    auto& bytes = made[{width, height}];
    if (!bytes.empty()) return bytes;
    // Four bytes for each pixel, all 0x80, which is a half-transparent mid grey; a 2 x 2 picture
    // takes 16 bytes.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 4), 0x80);
    engine::Image image;
    EXPECT_TRUE(image.initWithRGBA(std::move(pixels), width, height));
    // The process id and the size in the name keep test programs that run side by side from
    // writing over each other's file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("caucora-png-" + std::to_string(::getpid()) + "-" + std::to_string(width) + "x" +
                               std::to_string(height) + ".png"))
                                 .string();
    EXPECT_TRUE(image.saveToFile(path, false));
    // Read in binary mode and byte by byte through the stream buffer, so nothing is skipped or
    // translated.
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

void ServerFixture::providePictures(const std::vector<std::string>& names, int width, int height) {
    const std::string folder = writableDir() + "pictures/";
    std::filesystem::create_directories(folder);
    const std::string bytes = pngBytes(width, height);
    for (const std::string& name : names) {
        // Every name gets the same bytes. A name must be a plain file name, since only the
        // pictures folder itself is created.
        std::ofstream(folder + name, std::ios::binary) << bytes;
    }
    auto* files = engine::FileUtils::getInstance();
    const auto& paths = files->getSearchPaths();
    // Added only when absent, so that repeated calls in one test do not pile up the same search
    // path.
    if (std::find(paths.begin(), paths.end(), folder) == paths.end()) files->addSearchPath(folder, true);
    files->purgeCachedPaths();  // written with a plain stream, behind the store's back
}

// ---- the host ----

bool ServerFixture::deliverHostReply(const std::string& name, const caucora::HostParams& params) {
    return caucora::NativeBridge::shared()->deliverReply(name, params);
}

void ServerFixture::setNetworkStatus(bool connected) {
    // The host's parameters are text, so the flag travels as the word "true" or "false".
    deliverHostReply("networkStatusUpdate", {{"Connection", connected ? "true" : "false"}});
}

// ---- pop-ups ----

engine::Node* ServerFixture::waitingPopUp() const {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Looks among the direct children of the running scene only; null means that no such pop-up is
    // up or that no scene runs.
    return scene ? scene->getChildByTag(caucora::kWaitingPopUpTag) : nullptr;
}

engine::Node* ServerFixture::networkFailurePopUp() const {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByTag(caucora::kNetworkFailurePopUpTag) : nullptr;
}

}  // namespace testing_support
