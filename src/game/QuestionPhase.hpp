#pragma once
// Where one visit of the question screen stands. The visit moves forward only, along the
// moves `isAllowedMove` lists; a move it does not list is refused (and logged), so a late
// tick, a second tap or a reply for a step already taken changes nothing.
//
//   Building ─▶ Asking ⇄ Feedback        (Super Tuesday: back to Asking for the next question)
//                 │ ⇅        │
//                 │ TimeUpOffer
//                 ▼          ▼
//   Building ─▶ Reporting ⇄ ReportFailed
//                 │
//                 ▼
//             Continuing ─▶ Leaving     (every phase may move to Leaving)

#include <cstdint>

namespace caucora {

enum class QuestionPhase : std::uint8_t {
    // Initialised; the question is built when the screen is entered.
    Building,
    // A question is open: picks and SuperPacks are taken, the clock runs (or waits for the
    // first-visit tutorial). A skip stays here.
    Asking,
    // A pick is on show: 1 s before the end (Full Primary), or until the next question
    // (Super Tuesday, whose game clock keeps running and may still end the game).
    Feedback,
    // The clock ran out and the time-up pop-up offers a more-time SuperPack; its own
    // countdown runs.
    TimeUpOffer,
    // The end report is on its way, or waits for the network when the channel was offline.
    Reporting,
    // The report or its reply was lost: the retry pop-up is up, and a tap on it or the
    // network coming back sends the same report again.
    ReportFailed,
    // The report was answered; the next question's map is being asked for (right answer,
    // state still open).
    Continuing,
    // Another scene was asked for; nothing more happens on this one.
    Leaving,
};

constexpr bool isAllowedMove(QuestionPhase from, QuestionPhase to) {
    using P = QuestionPhase;
    if (from == P::Leaving) return false;
    if (to == P::Leaving) return true;
    switch (from) {
        case P::Building: return to == P::Asking || to == P::Reporting;
        case P::Asking: return to == P::Feedback || to == P::TimeUpOffer || to == P::Reporting;
        case P::Feedback: return to == P::Asking || to == P::Reporting;
        case P::TimeUpOffer: return to == P::Asking || to == P::Reporting;
        case P::Reporting: return to == P::ReportFailed || to == P::Continuing;
        case P::ReportFailed: return to == P::Reporting;
        case P::Continuing: return false;
        case P::Leaving: return false;
    }
    return false;
}

constexpr const char* questionPhaseName(QuestionPhase phase) {
    switch (phase) {
        case QuestionPhase::Building: return "building";
        case QuestionPhase::Asking: return "asking";
        case QuestionPhase::Feedback: return "feedback";
        case QuestionPhase::TimeUpOffer: return "time-up offer";
        case QuestionPhase::Reporting: return "reporting";
        case QuestionPhase::ReportFailed: return "report failed";
        case QuestionPhase::Continuing: return "continuing";
        case QuestionPhase::Leaving: return "leaving";
    }
    return "?";
}

}  // namespace caucora
