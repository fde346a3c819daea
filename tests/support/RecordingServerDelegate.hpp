#pragma once
// A ServerDelegate that records every call, for tests of the server channel and of anything
// that sends requests without a screen of its own. It deregisters itself when destroyed,
// like every delegate.
//
//   RecordingServerDelegate delegate;
//   delegate.listen();                       // becomes the registered delegate
//   ... send, answer ...
//   EXPECT_EQ(delegate.calls(), 1u);
//   EXPECT_EQ(delegate.completes[0].tag, caucora::kRequestLogin);

#include <string>
#include <vector>

#include "net/ServerDelegate.hpp"
#include "net/ServerListener.hpp"

namespace testing_support {

class RecordingServerDelegate : public caucora::ServerDelegate {
public:
    struct Complete {
        std::string json;
        std::string successText;
        int tag = 0;
    };
    struct Error {
        int tag = 0;
        std::string successText;
    };

    ~RecordingServerDelegate() override = default;

    void listen() { caucora::ServerListener::getInstance()->setServerDelegate(this); }

    void serverResponseComplete(const std::string& json, std::string successText, int tag) override {
        completes.push_back({json, std::move(successText), tag});
    }
    void serverListenerResponseFaliure() override { ++failures; }
    void serverResponseError(int tag, std::string successText) override {
        errors.push_back({tag, std::move(successText)});
    }

    std::size_t calls() const { return completes.size() + errors.size() + static_cast<std::size_t>(failures); }

    std::vector<Complete> completes;
    std::vector<Error> errors;
    int failures = 0;
};

}  // namespace testing_support
