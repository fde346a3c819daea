// ServerListener's picture downloads: candidate portraits from the game server and Facebook
// profile pictures, saved as PNG files in the picture folder.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "app/Config.hpp"
#include "app/SceneTags.hpp"
#include "app/ScreenSeam.hpp"
#include "app/Utility.hpp"
#include "engine/BackgroundQueue.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/HttpClient.hpp"
#include "engine/HttpRequest.hpp"
#include "engine/HttpResponse.hpp"
#include "engine/Image.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/Scheduler.hpp"
#include "net/PictureName.hpp"
#include "net/ServerListener.hpp"

namespace caucora {
namespace {

constexpr float kFirstPortraitRetryDelay = 0.5f;
constexpr float kLongestPortraitRetryDelay = 30.0f;
// Scheduling, the isScheduled check and unscheduling all find the timer by this one name, so they
// must keep sharing it.
constexpr const char* kPictureSavesTimer = "picture saves";

std::string picturePath(const std::string& fileName) { return Utility::getDefaultPathToSavePic() + fileName; }

// Decodes the downloaded bytes and saves them as a PNG without alpha; false, with a log line,
// when they are no picture or the file cannot be written. Runs on the picture worker.
bool savePicture(const std::vector<char>& body, const std::string& fullPath) {
    engine::Image image;
    if (!image.initWithImageData(reinterpret_cast<const unsigned char*>(body.data()), body.size())) {
        engine::log("Downloaded picture %s does not decode (%zu bytes)", fullPath.c_str(), body.size());
        return false;
    }
    return image.saveToFile(fullPath, true);
}

}  // namespace

// The first failure waits 0.5 s and each further one doubles the wait: the second gives 1 s, the
// fifth 8 s, the sixth 16 s. The seventh would give 32 s, so from there on the cap holds it at 30
// s.
float ServerListener::portraitRetryDelay(int failures) {
    // A count below 1 is treated as a first failure. The upper bound keeps the power of two small
    // however long a portrait keeps failing; 16 doublings are already far past the cap.
    const int doublings = std::clamp(failures - 1, 0, 16);
    return std::min(kLongestPortraitRetryDelay, kFirstPortraitRetryDelay * std::ldexp(1.0f, doublings));
}

// A picture already on disk ends the call without telling the delegate: deliverPicture runs only
// after a fresh download has been saved.
void ServerListener::downloadImage(const std::string& name, ImageType type) {
    // Checked first, because the name goes into both a file path and a URL below.
    if (!isSafePictureName(name)) {
        engine::log("Refusing picture name \"%s\": not a plain file name", name.c_str());
        return;
    }
    if (engine::FileUtils::getInstance()->isFileExist(picturePath(name + ".png"))) {
        engine::log("Picture %s.png is stored already", name.c_str());
        return;
    }
    switch (type) {
        case kImageTypeFacebook:
            // The URL ends in a query and not in a file name, so the tag carries the file name,
            // such as "123.png", for the completion to save under.
            requestPicture(config::graphHost() + engine::formatString("/%s/picture?width=250&height=250", name.c_str()),
                           engine::formatString("%s.png", name.c_str()), type);
            break;
        case kImageTypeCandidate: {
            const std::string url =
                config::serverBaseUrl() + engine::formatString("/assets/candidate_images/%s.png", name.c_str());
            // The URL is its own tag: the completion cuts the picture's name out of it, and
            // portraitFailed needs the whole of it to ask again.
            requestPicture(url, url, type);
            break;
        }
        default: engine::log("downloadImage: unknown picture type %d", static_cast<int>(type)); break;
    }
}

void ServerListener::requestPicture(const std::string& url, const std::string& tag, ImageType type) {
    engine::RefPtr<engine::HttpRequest> request = engine::HttpRequest::create();
    request->setMethod(engine::HttpRequest::Method::GET);
    request->setUrl(url);
    request->setTag(tag);
    request->setCompletion([type](engine::HttpClient* client, engine::HttpResponse* response) {
        // The listener is looked up when the response arrives instead of being captured, since it
        // may be gone by then; the response is dropped in that case.
        ServerListener* listener = getInstanceIfExists();
        if (!listener) return;
        if (type == kImageTypeFacebook) {
            listener->onImageDownLoadedFromFacebook(client, response);
        } else {
            listener->onImageDownLoaded(client, response);
        }
    });
    engine::HttpClient::getInstance()->sendImmediate(request.get());
}

// A failed request and a failed save both lead to portraitFailed and so to another try. A URL
// without a usable name is only logged, because asking for it again would give the same name.
void ServerListener::onImageDownLoaded(engine::HttpClient* /*client*/, engine::HttpResponse* response) {
    if (!response) return;
    const std::string tag = response->getRequest()->getTag();
    if (!response->isSucceeded()) {
        engine::log("response failed");
        engine::log("error buffer: %s", response->getErrorText().c_str());
        engine::log("recalling image url %s", tag.c_str());
        portraitFailed(tag);
        return;
    }
    const std::size_t slash = tag.rfind('/');
    // The name lies between the last slash and the last dot: in "/assets/candidate_images/12.png"
    // these are at 24 and 27, so two characters from 25 on give "12". A dot before the last slash
    // belongs to a folder or the host and does not count.
    const std::size_t dot = tag.rfind('.');
    if (slash == std::string::npos || dot == std::string::npos || dot < slash) {
        engine::log("Picture URL %s names no picture", tag.c_str());
        return;
    }
    const std::string name = tag.substr(slash + 1, dot - slash - 1);
    engine::log("index : %li %s", static_cast<long>(slash), name.c_str());
    if (!isSafePictureName(name)) {
        engine::log("Refusing picture name \"%s\": not a plain file name", name.c_str());
        return;
    }
    savePictureInBackground(*response, name + ".png", [this, name, tag](bool saved) {
        if (!saved) {
            portraitFailed(tag);
            return;
        }
        // Forgotten only once the file is written, so that bytes which do not decode also lengthen
        // the wait. A later failure of the same URL starts again at 0.5 s.
        portraitFailures_.erase(tag);
        deliverPicture(name, tag);
    });
}

// Unlike portraits, profile pictures are not asked for again after a failed request or save. The
// tag already ends in ".png", so it serves unchanged as file name and as the name delivered.
void ServerListener::onImageDownLoadedFromFacebook(engine::HttpClient* /*client*/, engine::HttpResponse* response) {
    if (!response) return;
    if (!response->isSucceeded()) {
        engine::log("response failed");
        engine::log("error buffer: %s", response->getErrorText().c_str());
        return;
    }
    const std::string tag = response->getRequest()->getTag();
    if (!isSafePictureName(tag)) {
        engine::log("Refusing picture name \"%s\": not a plain file name", tag.c_str());
        return;
    }
    savePictureInBackground(*response, tag, [this, tag](bool saved) {
        if (saved) deliverPicture(tag, tag);
    });
}

void ServerListener::savePictureInBackground(const engine::HttpResponse& response, const std::string& fileName,
                                             std::function<void(bool saved)> then) {
    if (!pictureSaves_) pictureSaves_ = std::make_unique<engine::BackgroundQueue>();
    // Shared by the job, which writes the result, and the follow-up, which reads it; whichever
    // closure lives longer keeps it alive.
    auto saved = std::make_shared<bool>(false);
    // The job owns copies of the bytes and the path, so it does not depend on the response
    // outliving this call. The path is built here, before the job reaches the worker.
    pictureSaves_->post([body = response.getBody(), path = picturePath(fileName), saved] { *saved = savePicture(body, path); },
                        [saved, then = std::move(then)] { then(*saved); });
    // Delivered by a timer of this listener, so that nothing arrives once it is gone.
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // One timer serves all waiting saves, so a second save posted meanwhile must not schedule
    // another.
    if (!scheduler->isScheduled(kPictureSavesTimer, this)) {
        scheduler->schedule([this](float) { deliverSavedPictures(); }, this, 0.0f, false, kPictureSavesTimer);
    }
}

void ServerListener::deliverSavedPictures() {
    if (!pictureSaves_) return;
    pictureSaves_->deliverFinished();
    // Asked after delivering, so the timer stops in the same run that hands over the last save.
    // The next save schedules it anew.
    if (pictureSaves_->outstanding() == 0) {
        engine::Director::getInstance()->getScheduler()->unschedule(kPictureSavesTimer, this);
    }
}

// Leaves the timer scheduled; its next run finds nothing outstanding and removes it.
void ServerListener::finishPictureSaves() {
    if (pictureSaves_) pictureSaves_->finishAll();
}

void ServerListener::portraitFailed(const std::string& url) {
    // A URL not seen before starts at 0, so its first failure counts as 1.
    const int failures = ++portraitFailures_[url];
    const float delay = portraitRetryDelay(failures);
    engine::log("Asking again for %s in %.1f s", url.c_str(), static_cast<double>(delay));
    // Runs once after the delay. The URL in the timer's name lets several portraits wait at the
    // same time, each with its own delay.
    engine::Director::getInstance()->getScheduler()->schedule(
        [this, url](float) { requestPicture(url, url, kImageTypeCandidate); }, this, 0.0f, 0, delay, false,
        "portrait " + url);
}

// Only the splash, friends and settings screens are told; elsewhere the file is saved and nothing
// more happens. For a portrait `name` is the bare id while `tag` is the whole URL; for a profile
// picture both are the file name.
void ServerListener::deliverPicture(const std::string& name, const std::string& tag) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    const int sceneTag = scene->getTag();
    if (sceneTag == kSplashSceneTag || sceneTag == kFriendsSceneTag) {
        if (serverDelegate_) serverDelegate_->serverResponseComplete("", name, kImageDownloadedTag);
        return;
    }
    // The settings screen is recognised by the menu scene's tag together with the screen check,
    // and it gets the tag instead of the name.
    if (sceneTag == kMenuSceneTag && screens().settingsScreenShown() && serverDelegate_) {
        serverDelegate_->serverResponseComplete("", tag, kImageDownloadedTag);
    }
}

}  // namespace caucora
