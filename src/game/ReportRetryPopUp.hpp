#pragma once
// The pop-up of a lost end report: the report of a question or game did not reach the
// server, or its reply did not come back, so the visit is not over yet.
//
// A black shade (alpha 190) over the visible area that the question layer puts on the
// running scene (tag 9014, z-order 1000) and that swallows every touch below it: the text
// "Something Went Wrong With Network" and the "Retry.png" button (tag 9015) under it. The
// button calls the handler it was given, which sends the same report again; the question
// layer removes the pop-up when it does. There is no way around it: leaving the question
// screen before the server has the report would lose the answer.

#include <functional>

#include "engine/Layer.hpp"
#include "engine/RefPtr.hpp"

namespace engine {
class EventListenerTouchOneByOne;
class Ref;
}  // namespace engine

namespace caucora {

class ReportRetryPopUp : public engine::LayerColor {
public:
    static constexpr int kTag = 9014;
    static constexpr int kZOrder = 1000;
    static constexpr int kRetryItemTag = 9015;
    static constexpr const char* kText = "Something Went Wrong With Network";

    using RetryHandler = std::function<void()>;

    static ReportRetryPopUp* create(RetryHandler retry);
    using engine::LayerColor::init;
    bool init(RetryHandler retry);
    void onEnter() override;
    void onExit() override;

private:
    engine::RefPtr<engine::EventListenerTouchOneByOne> swallower_;  // while on the stage
};

}  // namespace caucora
