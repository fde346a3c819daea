#pragma once
// The game's content, loaded once at start from the content folder: the question bank, the
// party's candidates, the bots, the primary calendar, the portraits and the static pages.
// Every file is checked when it is loaded; a file that breaks a rule stops the server with a
// message naming the file and the entry, so bad content never reaches a player.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace caucora::server {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int kCategoryCount = 5;
// Category names by number (index 0 unused).
extern const std::array<const char*, kCategoryCount + 1> kCategoryNames;

struct Question {
    std::string id;
    int category = 0;
    std::string text;
    std::array<std::string, 4> choices;
    std::string correctAnswer;  // equal to exactly one of the choices
};

struct Candidate {
    int id = 0;
    std::string name;
    bool withdrawn = false;
};

struct Bot {
    std::string username;
    double accuracy = 0.6;  // chance of a right answer
};

struct CalendarState {
    std::string id;
    std::string name;
    std::string abbreviation;
    int delegates = 0;
    int delegatesPerQuestion = 0;
    bool superTuesday = false;
};

// States in playing order; their delegates add up to the game's "TotalScoreToWin".
struct Calendar {
    std::vector<CalendarState> states;
    int totalDelegates = 0;

    // The states that vote on Super Tuesday, in calendar order.
    std::vector<CalendarState> superTuesdayStates() const;
};

struct Content {
    std::string partyId;
    std::vector<Question> questions;
    std::string questionVersion;  // changes whenever the question file changes
    std::vector<Candidate> candidates;
    std::vector<Bot> bots;
    Calendar fullCalendar;
    Calendar shortCalendar;
    std::map<int, std::string> portraits;  // candidate id -> PNG bytes
    std::string appLogo;                   // PNG bytes
    std::string privacyPolicy;             // HTML
    std::string privacyPolicyAndroid;      // HTML

    // Ids are taken whole, so that an id from a request past the int range matches nobody.
    const Candidate* candidate(std::int64_t id) const;
    bool isRunning(std::int64_t candidateId) const;
};

// Loads and checks every content file under `folder`.
Content loadContent(const std::filesystem::path& folder);

// The folder the build put the server's content in (server/data of the source tree).
std::filesystem::path defaultContentFolder();

}  // namespace caucora::server
